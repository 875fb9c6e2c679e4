// A part plugged into the connector, fed from the capture ring every
// program attached to the board writes into: the board runs one to show
// what the part shows, and the library runs one in each program that reads
// a part's answer (an LCD's busy flag, a printer's BUSY), so that a read
// sees the answer at once, as of every write any program made before it.
// Both run the same part on the same records, so they agree.
#pragma once

#include "capture_ring.h"
#include "connector.h"
#include "peripheral.h"
#include "port_clock.h"

#include <memory>

namespace valmire {

// The output pins a part sees (the inputs are its own to drive).
inline constexpr uint32_t kOutputPinMask = 0x1FF | (1u << 13) | (1u << 15) | (1u << 16); // 1-9, 14, 16, 17

class PeripheralRun final : private CaptureSink {
public:
    // Starts at the ring's present head, with the output pins at levelsNow.
    PeripheralRun(SimulatedPlug plug, const CaptureRingLayout &ring, int64_t realNowNs, uint32_t levelsNow);

    SimulatedPlug plug() const { return plug_; }
    // Takes in what the ring brought since the last call, then the part's
    // own switches on the board as they are now.
    void catchUp(int64_t realNowNs, uint8_t panel);
    // Records written since the last catchUp (a cheap look at the ring's head).
    uint64_t behind() const;
    // The ring's ticket it has read up to (not including).
    uint64_t readUpTo() const { return reader_.nextTicket(); }
    // The input pins the part drives for a read made at realNowNs.
    PinDrive drives(int64_t realNowNs, uint8_t panel) const { return part_->drives(clock_.readAt(realNowNs), panel); }
    // The port time of a moment, for spokenState and the part's own look.
    int64_t portTime(int64_t realNowNs) const { return clock_.readAt(realNowNs); }

    const Peripheral &part() const { return *part_; }
    Peripheral &part() { return *part_; }
    // How many changes the part was told of.
    uint64_t changes() const { return changes_; }

private:
    void record(int64_t timeNs, uint32_t levels) override;
    void lost(uint64_t records) override;
    void lostUncounted() override;

    SimulatedPlug plug_;
    const CaptureRingLayout &ring_;
    CaptureReader reader_;
    PortClock clock_;
    std::unique_ptr<Peripheral> part_;
    uint32_t levels_;
    uint8_t panel_ = 0;
    int64_t lastRealNs_ = 0;
    uint64_t changes_ = 0;
};

} // namespace valmire
