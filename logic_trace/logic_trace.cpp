#include "logic_trace.h"

#include "pin_levels.h"

#include <algorithm>

namespace logic {

LogicTrace::Taken LogicTrace::append(int64_t timeNs, uint32_t levels)
{
    const bool timeGoesBack = timeNs < 0 || (!records_.empty() && timeNs < records_.back().timeNs);
    if (timeGoesBack || (levels & ~valmire::kSignalPinMask)) {
        ++dropped_;
        if (records_.empty())
            ++lostBeforeFirst_;
        else
            addGap(records_.back().timeNs, 1);
        return Taken::Dropped;
    }
    if (!records_.empty() && records_.back().levels == levels)
        return Taken::Unchanged;
    if (records_.empty() && lostBeforeFirst_) {
        addGap(timeNs, lostBeforeFirst_);
        lostBeforeFirst_ = 0;
    }
    records_.push_back({timeNs, levels});
    if (records_.size() > capacity_) {
        records_.pop_front();
        ++forgotten_;
    }
    return Taken::Kept;
}

void LogicTrace::noteLost(uint64_t changes)
{
    if (changes == 0)
        return;
    dropped_ += changes;
    if (records_.empty())
        lostBeforeFirst_ += changes;
    else
        addGap(records_.back().timeNs, changes);
}

void LogicTrace::addGap(int64_t afterNs, uint64_t changes)
{
    // Losses at one place are one gap; past kMaxGaps the last gap takes the rest.
    if (!gaps_.empty() && (gaps_.back().afterNs == afterNs || gaps_.size() >= kMaxGaps))
        gaps_.back().changes += changes;
    else
        gaps_.push_back({afterNs, changes});
}

std::ptrdiff_t LogicTrace::indexAt(int64_t timeNs) const
{
    const auto after = std::upper_bound(records_.begin(), records_.end(), timeNs,
                                        [](int64_t t, const TraceRecord &record) { return t < record.timeNs; });
    return (after - records_.begin()) - 1;
}

void LogicTrace::clear()
{
    records_.clear();
    gaps_.clear();
    dropped_ = forgotten_ = lostBeforeFirst_ = 0;
}

} // namespace logic
