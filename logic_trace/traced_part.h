// The input pins a part drives, put into the logic trace. The board's part
// and the library's copies answer reads; the trace's recorder keeps a copy
// of its own, fed the very records it records in the same order, so that
// the trace shows what the part drove at every record (a printer's BUSY
// rising with /STROBE) and the part's changes between records at their
// times (its /ACK pulse, BUSY falling while the program waits). The part is
// deterministic, so every copy agrees.
//
// The part's times are on the port's clock (port_clock.h), the trace's on
// the real one: a change between records is put at its port time less the
// clock's lead at the record before it (port minus real there), never
// before that record. A flood of writes can have run the port's clock
// ahead; the change then lands where a read would first have seen it, to
// within the microsecond an access takes. Where two writes came closer
// than that access, the port's clock stretched their gap to it, and a
// change inside the gap (an LCD's data, valid 360 ns after E rose, read
// and E lowered 200 ns after) is put as far into the real gap as it was
// into the stretched one: it shows, between the writes.
#pragma once

#include "clocked_part.h"
#include "logic_trace.h"

#include <cstdint>

namespace logic {

class TracedPart {
public:
    // Plugged in at realNowNs with the pins at captured (a capture record's
    // levels, pin_levels.h) and the part's own switches at panel.
    TracedPart(valmire::SimulatedPlug plug, int64_t realNowNs, uint32_t captured, uint8_t panel);

    valmire::SimulatedPlug plug() const { return part_.plug(); }
    // The levels of the pins as plugged in, with what the part drives.
    uint32_t levelsAtStart() const { return levelsNow_; }

    // Appends to trace the drive's changes since the record before, then
    // this record (a write at realNs that left the pins at captured) with
    // what the part drives as of the write; notAfterNs as LogicTrace::append.
    void record(LogicTrace &trace, int64_t realNs, uint32_t captured, int64_t notAfterNs);
    // Writes lost here: count, or an unknown number when 0.
    void missed(uint64_t count) { part_.missed(count); }
    // Appends the drive's changes up to untilNs, then takes the part's own
    // switches as they are then (a paper-out switch moves PE at once).
    void catchUp(LogicTrace &trace, int64_t untilNs, uint8_t panel);

private:
    // Appends the drive's changes at port times before beforePortNs, each
    // at realOf(its port time), while that is no later than latestNs.
    template <class RealOf>
    void changesBefore(LogicTrace &trace, int64_t beforePortNs, int64_t latestNs, const RealOf &realOf);
    uint32_t withDrive(const valmire::PinDrive &drive) const;
    // Appends a change of ours at timeNs, after whatever the trace holds.
    static void appendChange(LogicTrace &trace, int64_t timeNs, uint32_t levels);

    valmire::ClockedPart part_;
    uint8_t panel_;
    uint32_t captured_;      // the last record's levels
    uint32_t levelsNow_ = 0; // with the drive as of the last record
    int64_t checkedPortNs_;  // the drive's changes up to here are in the trace
    int64_t recordNs_;       // the real time of the last record within the trace's reach
};

} // namespace logic
