// The values a set of pins held during a run, one after another, on the
// port's clock: what the sequence, pulse and setup criteria measure.
#pragma once

#include "pin_set.h"
#include "run_record.h"

#include <cstdint>
#include <vector>

namespace check {

struct HeldValue {
    uint32_t value;
    int64_t fromNs; // port time; the run's start for the value it started with
    int64_t toNs;   // port time; the run's end for the last
    bool fromStart = false; // held since the program started: when it came is not known
    bool toEnd = false;     // still held as the run ended: how long it would have lasted is not known
    // The same on the real clock, where the machine's lateness is looked up.
    int64_t fromRealNs = 0;
    int64_t toRealNs = 0;
    int64_t length() const { return toNs - fromNs; }
};

// The run's end on the port's clock (never before the last change).
int64_t portEndNs(const RunRecord &run);

// The values the pins held from the program's start to the run's end,
// neighbours always different. A value held less than ignoreShorterNs
// between two others (two registers written one after the other) is left
// out, the one before it lasting until the next.
std::vector<HeldValue> heldValues(const RunRecord &run, const PinSet &pins, int64_t ignoreShorterNs = 0);

} // namespace check
