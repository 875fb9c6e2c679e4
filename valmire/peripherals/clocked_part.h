// A part on the port's clock: told the pins' levels of every write in the
// order the programs made them, each write dated on the port's clock
// (port_clock.h) before the part hears of it. The one place records are
// dated: PeripheralRun feeds one from the capture ring, and the logic
// trace's recorder feeds one the very records it records.
#pragma once

#include "connector.h"
#include "peripheral.h"
#include "port_clock.h"

#include <cstdint>
#include <memory>

namespace valmire {

// The output pins a part sees (the inputs are its own to drive).
inline constexpr uint32_t kOutputPinMask = 0x1FF | (1u << 13) | (1u << 15) | (1u << 16); // 1-9, 14, 16, 17

class ClockedPart {
public:
    // The part for plug, plugged in at realNowNs with the pins at levelsNow.
    ClockedPart(SimulatedPlug plug, int64_t realNowNs, uint32_t levelsNow);

    SimulatedPlug plug() const { return plug_; }
    // A write made at realNs that left the pins at levels (writes in order).
    void write(int64_t realNs, uint32_t levels);
    // Writes lost just here: count of them, or an unknown number when 0.
    void missed(uint64_t count);
    // The part's own switches on the board as they are at realNowNs.
    void panel(int64_t realNowNs, uint8_t panel);

    // The input pins the part drives for a read made at realNowNs.
    PinDrive drives(int64_t realNowNs, uint8_t panel) const { return part_->drives(clock_.readAt(realNowNs), panel); }
    // The port time of a moment (as a read or a write then would have it),
    // and back: the real moment a read sees a port time (PortClock::realAt).
    int64_t portTime(int64_t realNowNs) const { return clock_.readAt(realNowNs); }
    int64_t realTime(int64_t portNs) const { return clock_.realAt(portNs); }
    // The port and real times of the last write (or of the plugging in).
    int64_t lastPortNs() const { return lastPortNs_; }
    int64_t lastRealNs() const { return lastRealNs_; }

    const Peripheral &part() const { return *part_; }
    Peripheral &part() { return *part_; }
    // How many changes the part was told of.
    uint64_t changes() const { return changes_; }

private:
    SimulatedPlug plug_;
    PortClock clock_;
    std::unique_ptr<Peripheral> part_;
    uint32_t levels_;
    uint8_t panel_ = 0;
    int64_t lastRealNs_;
    int64_t lastPortNs_;
    uint64_t changes_ = 0;
};

} // namespace valmire
