// A part plugged into the connector, fed from the capture ring every
// program attached to the board writes into: the board runs one to show
// what the part shows, and the library runs one in each program that reads
// a part's answer (an LCD's busy flag, a printer's BUSY), so that a read
// sees the answer at once, as of every write any program made before it.
// Both run the same part on the same records, so they agree.
#pragma once

#include "capture_ring.h"
#include "clocked_part.h"

namespace valmire {

class PeripheralRun final : private CaptureSink {
public:
    // Starts at the ring's present head, with the output pins at levelsNow.
    PeripheralRun(SimulatedPlug plug, const CaptureRingLayout &ring, int64_t realNowNs, uint32_t levelsNow);

    SimulatedPlug plug() const { return part_.plug(); }
    // Takes in what the ring brought since the last call, then the part's
    // own switches on the board as they are now.
    void catchUp(int64_t realNowNs, uint8_t panel);
    // Records written since the last catchUp (a cheap look at the ring's head).
    uint64_t behind() const;
    // The ring's ticket it has read up to (not including).
    uint64_t readUpTo() const { return reader_.nextTicket(); }
    // The input pins the part drives for a read made at realNowNs.
    PinDrive drives(int64_t realNowNs, uint8_t panel) const { return part_.drives(realNowNs, panel); }
    // The port time of a moment, for spokenState and the part's own look.
    int64_t portTime(int64_t realNowNs) const { return part_.portTime(realNowNs); }

    const Peripheral &part() const { return part_.part(); }
    Peripheral &part() { return part_.part(); }
    // How many changes the part was told of.
    uint64_t changes() const { return part_.changes(); }

private:
    void record(int64_t timeNs, uint32_t levels) override;
    void lost(uint64_t records) override;
    void lostUncounted() override;

    const CaptureRingLayout &ring_;
    CaptureReader reader_;
    ClockedPart part_;
};

} // namespace valmire
