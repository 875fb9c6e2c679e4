/*
 * Builds a run's pin timeline. heldValues turns each sample's levels, through PinSet::valueOf,
 * into spans of one value on the port clock. Each change closes the open span and opens the next.
 * A short span squeezed between two others is merged away. portEndNs gives the still-open last
 * span its end.
 */
#include "pin_timeline.h"

#include <algorithm>

namespace check {

int64_t portEndNs(const RunRecord &run)
{
    return run.samples.empty() ? run.endNs : std::max(run.endNs, run.samples.back().portNs);
}

std::vector<HeldValue> heldValues(const RunRecord &run, const PinSet &pins, int64_t ignoreShorterNs)
{
    const int64_t endNs = portEndNs(run);
    std::vector<HeldValue> held;
    held.push_back({pins.valueOf(run.startLevels), run.startNs, endNs, true, true, run.startNs, run.endNs});
    for (const PinSample &sample : run.samples) {
        const uint32_t value = pins.valueOf(sample.levels);
        HeldValue &last = held.back();
        if (value == last.value)
            continue;
        last.toNs = sample.portNs;
        last.toRealNs = sample.realNs;
        last.toEnd = false;
        // The one before was a glitch between two values: drop it.
        if (held.size() >= 2 && !last.fromStart && last.length() < ignoreShorterNs) {
            held.pop_back();
            if (held.back().value == value) {
                held.back().toEnd = true;
                held.back().toNs = endNs;
                held.back().toRealNs = run.endNs;
                continue;
            }
            held.back().toNs = sample.portNs;
            held.back().toRealNs = sample.realNs;
        }
        held.push_back({value, sample.portNs, endNs, false, true, sample.realNs, run.endNs});
    }
    return held;
}

} // namespace check
