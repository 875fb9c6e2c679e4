/*
 * Keeps a trace's records in time order and accounts for every record it does not keep. append is
 * the entry point: a rejected record or a failed allocation goes to noteLost. noteLost places the
 * loss as a gap after the last record or, while the trace is empty, holds it in lostBeforeFirst_
 * until the first record gives it a place. Past the capacity, forgetOldest lets the front record
 * go along with the gaps before the new front.
 */
#include "logic_trace.h"

#include "pin_levels.h"

#include <algorithm>
#include <new>

namespace logic {

LogicTrace::Taken LogicTrace::append(int64_t timeNs, uint32_t levels, int64_t notAfterNs)
{
    // A time equal to the last record's is allowed; only a strictly earlier time is dropped.
    const bool timeGoesBack = timeNs < 0 || (!records_.empty() && timeNs < records_.back().timeNs);
    if (timeGoesBack || timeNs > notAfterNs || (levels & ~valmire::kSignalPinMask)) {
        noteLost(1);
        return Taken::Dropped;
    }
    // A repeat of the last levels is not a change and is not counted as lost.
    if (!records_.empty() && records_.back().levels == levels)
        return Taken::Unchanged;
    if (!outOfMemory_) {
        try {
            records_.push_back({timeNs, levels});
        } catch (const std::bad_alloc &) {
            // outOfMemory_ stays set until clear.
            outOfMemory_ = true; // from here on every change is counted lost
        }
    }
    if (outOfMemory_) {
        noteLost(1);
        return Taken::Dropped;
    }
    if (records_.size() == 1) {
        // The begin time is taken once, from the first record while nothing is forgotten and no
        // begin time is set.
        if (forgotten_ == 0 && begunNs_ == 0)
            begunNs_ = timeNs;
        // Losses held while the trace was empty are placed at this first record. An inexact count
        // of zero is placed too.
        if (lostBeforeFirst_ || !lostBeforeFirstExact_) {
            addGap(timeNs, lostBeforeFirst_, lostBeforeFirstExact_);
            lostBeforeFirst_ = 0;
            lostBeforeFirstExact_ = true;
        }
    }
    // Capacity is exceeded by at most one record, so one is forgotten per append.
    if (records_.size() > capacity_)
        forgetOldest();
    return Taken::Kept;
}

void LogicTrace::forgetOldest()
{
    forgottenUntilNs_ = records_.front().timeNs;
    records_.pop_front();
    ++forgotten_;
    // Losses before what the trace now holds went with what it forgot.
    while (!gaps_.empty() && gaps_.front().untilNs < firstNs())
        gaps_.pop_front();
}

void LogicTrace::noteLost(uint64_t changes, bool exact)
{
    // Zero exact changes is nothing; zero inexact still marks the counts inexact.
    if (changes == 0 && exact)
        return;
    dropped_ += changes;
    droppedExact_ = droppedExact_ && exact;
    if (records_.empty()) {
        lostBeforeFirst_ += changes;
        lostBeforeFirstExact_ = lostBeforeFirstExact_ && exact;
    } else {
        // The loss is placed after the current last record.
        addGap(records_.back().timeNs, changes, exact);
    }
}

void LogicTrace::coverUntil(int64_t timeNs)
{
    // max keeps the covered end from moving back.
    coveredUntilNs_ = std::max(coveredUntilNs_, timeNs);
}

void LogicTrace::addGap(int64_t afterNs, uint64_t changes, bool exact)
{
    // Losses at one place are one gap. Past kMaxGaps places the last gap
    // reaches on to take the rest, so that every loss still falls inside
    // the gap that counts it.
    if (gaps_.empty() || (afterNs > gaps_.back().untilNs && gaps_.size() < kMaxGaps)) {
        // If the push fails but a gap exists, control falls through and the loss merges into the
        // last gap.
        try {
            gaps_.push_back({afterNs, afterNs, changes, exact});
            return;
        } catch (const std::bad_alloc &) {
            if (gaps_.empty())
                return; // counted in dropped() all the same
        }
    }
    TraceGap &last = gaps_.back();
    // For example, last gap {50, 50, 3} and afterNs 80 with kMaxGaps reached becomes {50, 80, 3 +
    // changes}.
    last.untilNs = std::max(last.untilNs, afterNs);
    last.changes += changes;
    last.exact = last.exact && exact;
}

std::ptrdiff_t LogicTrace::indexAt(int64_t timeNs) const
{
    // upper_bound finds the first record after timeNs. For times 10, 20, 20, 30 and timeNs 20 it
    // finds index 3, so the result is 2, the last of the equal times.
    const auto after = std::upper_bound(records_.begin(), records_.end(), timeNs,
                                        [](int64_t t, const TraceRecord &record) { return t < record.timeNs; });
    return (after - records_.begin()) - 1;
}

int64_t LogicTrace::gapEndNs(const TraceGap &gap) const
{
    const std::size_t next = std::size_t(indexAt(gap.untilNs) + 1);
    return next < records_.size() ? records_[next].timeNs : endNs();
}

// Every count and time is reset; the capacity is kept.
void LogicTrace::clear()
{
    records_.clear();
    gaps_.clear();
    dropped_ = forgotten_ = lostBeforeFirst_ = 0;
    droppedExact_ = lostBeforeFirstExact_ = true;
    forgottenUntilNs_ = begunNs_ = coveredUntilNs_ = 0;
    outOfMemory_ = false;
}

} // namespace logic
