#include "traced_part.h"

#include "pin_levels.h"

#include <algorithm>

namespace logic {

namespace {
// A part says when its drive changes next; this many between two records
// at most (a part's real few), so that no answer can hold the recorder.
constexpr int kMostChangesAtOnce = 64;
} // namespace

TracedPart::TracedPart(valmire::SimulatedPlug plug, int64_t realNowNs, uint32_t captured, uint8_t panel)
    : part_(plug, realNowNs, captured), panel_(panel), captured_(captured), checkedPortNs_(part_.lastPortNs()),
      recordNs_(realNowNs)
{
    part_.part().stopNoting(); // the board's own part gives them
    part_.panel(realNowNs, panel);
    levelsNow_ = withDrive(part_.part().drives(part_.lastPortNs(), panel_));
}

uint32_t TracedPart::withDrive(const valmire::PinDrive &drive) const
{
    return valmire::levelsWithPart(captured_, drive.mask, drive.levels);
}

void TracedPart::appendChange(LogicTrace &trace, int64_t timeNs, uint32_t levels)
{
    trace.append(trace.empty() ? timeNs : std::max(timeNs, trace.lastNs()), levels);
}

template <class RealOf>
void TracedPart::changesBefore(LogicTrace &trace, int64_t beforePortNs, int64_t latestNs, const RealOf &realOf)
{
    const valmire::Peripheral &part = part_.part();
    for (int i = 0; i < kMostChangesAtOnce; ++i) {
        const int64_t atPortNs = part.nextDriveChange(checkedPortNs_);
        if (atPortNs >= beforePortNs || atPortNs <= checkedPortNs_)
            return;
        const int64_t atNs = realOf(atPortNs);
        if (atNs > latestNs)
            return; // not yet: with the next record, or the next catch-up
        checkedPortNs_ = atPortNs;
        levelsNow_ = withDrive(part.drives(atPortNs, panel_));
        appendChange(trace, atNs, levelsNow_);
    }
}

void TracedPart::record(LogicTrace &trace, int64_t realNs, uint32_t captured, int64_t notAfterNs)
{
    // A record the trace will drop (from the future, or with bits no pin
    // has) still goes to the part, as to every copy, but moves nothing in
    // the trace: it counts the drop where it happened.
    const bool whole = realNs >= recordNs_ && realNs <= notAfterNs
                    && !(captured & ~(valmire::kSignalPinMask | valmire::kDataInputsFlag));
    if (whole) {
        const int64_t fromPortNs = part_.lastPortNs();
        const int64_t fromNs = part_.lastRealNs();
        const int64_t spanPortNs = part_.portTime(realNs) - fromPortNs;
        const int64_t spanNs = realNs - fromNs;
        changesBefore(trace, fromPortNs + spanPortNs, realNs, [&](int64_t portNs) {
            // The port's clock stretched a gap shorter than an access: the
            // change goes as far into the real gap (both under 1 µs here).
            if (spanNs >= 0 && spanNs < spanPortNs && portNs > fromPortNs)
                return fromNs + (portNs - fromPortNs) * spanNs / spanPortNs;
            return part_.realTime(portNs);
        });
    }
    part_.write(realNs, captured);
    captured_ = captured;
    checkedPortNs_ = std::max(checkedPortNs_, part_.lastPortNs());
    levelsNow_ = withDrive(part_.part().drives(part_.lastPortNs(), panel_));
    if (!whole) {
        trace.append(realNs, captured & ~valmire::kDataInputsFlag, notAfterNs);
        return;
    }
    recordNs_ = realNs;
    if (trace.empty() || realNs >= trace.lastNs()) {
        trace.append(realNs, levelsNow_, notAfterNs);
        return;
    }
    // A writer held up between reading the clock and recording: its record
    // comes after a catch-up put the part's later changes at the drain's
    // end. It follows them, with what the part drives by then.
    const int64_t atNs = trace.lastNs();
    checkedPortNs_ = std::max(checkedPortNs_, part_.portTime(atNs));
    levelsNow_ = withDrive(part_.part().drives(checkedPortNs_, panel_));
    trace.append(atNs, levelsNow_, notAfterNs);
}

void TracedPart::catchUp(LogicTrace &trace, int64_t untilNs, uint8_t panel)
{
    changesBefore(trace, INT64_MAX, untilNs, [this](int64_t portNs) { return part_.realTime(portNs); });
    if (panel == panel_)
        return;
    part_.panel(untilNs, panel);
    panel_ = panel;
    levelsNow_ = withDrive(part_.part().drives(std::max(part_.portTime(untilNs), checkedPortNs_), panel_));
    appendChange(trace, untilNs, levelsNow_);
}

} // namespace logic
