// A logic trace: the levels of the port's signal pins at every change, with
// the time of each change (CLOCK_MONOTONIC, ns). Records come from other
// processes, so none is trusted: one whose time goes back, lies ahead of the
// reader's clock or sets a bit outside the signal pins is dropped, and every
// drop, like every change lost on the way here, is counted with where it
// happened. What it forgets (past its capacity) it counts too, with when.
#pragma once

#include "record_store.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

namespace logic {

// Changes lost after the record at afterNs and before the first record kept
// after untilNs (the same place unless losses at many places were run
// together). Where the trace was empty, afterNs is the first time seen after
// the loss. When not exact, at least `changes` were lost and how many more is
// unknown (another program moved the ring's head back or stopped the
// recording for a while).
struct TraceGap {
    int64_t afterNs;
    int64_t untilNs;
    uint64_t changes;
    bool exact = true;
};

class LogicTrace {
public:
    // At most this many records are kept; beyond it the oldest are let go
    // (counted in forgotten()), as a logic analyser's memory runs over.
    static constexpr std::size_t kDefaultCapacity = 4'000'000;
    static constexpr std::size_t kMaxGaps = 10'000;
    static constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

    explicit LogicTrace(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    enum class Taken { Kept, Unchanged, Dropped };
    // Adds a record; one that changes no level is not a change and is left
    // out; one timed after notAfterNs (the reader's clock) is dropped.
    Taken append(int64_t timeNs, uint32_t levels, int64_t notAfterNs = kNoLimit);
    // Notes changes lost before they reached the trace, at its current end.
    void noteLost(uint64_t changes, bool exact = true);
    // The trace is known to hold every change up to timeNs (recording went
    // on until then), so that it ends there rather than at its last change.
    void coverUntil(int64_t timeNs);

    const RecordStore &records() const { return records_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return records_.empty(); }
    int64_t firstNs() const { return records_.empty() ? 0 : records_.front().timeNs; }
    int64_t lastNs() const { return records_.empty() ? 0 : records_.back().timeNs; }
    // Where the trace ends: when recording was last known to go on, never
    // before its last change.
    int64_t endNs() const { return records_.empty() ? coveredUntilNs_ : std::max(lastNs(), coveredUntilNs_); }
    // Every change dropped or lost, and where; exact unless some loss could
    // not be counted.
    uint64_t dropped() const { return dropped_; }
    bool droppedExact() const { return droppedExact_; }
    const std::deque<TraceGap> &gaps() const { return gaps_; }
    // The oldest changes let go past the capacity: how many, and the time
    // of the newest of them (the trace holds what came after).
    uint64_t forgotten() const { return forgotten_; }
    int64_t forgottenUntilNs() const { return forgottenUntilNs_; }
    // When the trace began (its first record ever, forgotten or not).
    int64_t begunNs() const { return begunNs_; }
    // Whether the trace stopped growing because memory ran out.
    bool outOfMemory() const { return outOfMemory_; }

    // The index of the last record at or before timeNs; -1 when none is.
    std::ptrdiff_t indexAt(int64_t timeNs) const;
    // Where the changes of a gap may lie: up to the first record kept after
    // its untilNs, or the trace's end.
    int64_t gapEndNs(const TraceGap &gap) const;
    // Whether the trace knows the pins' levels at timeNs: not before its
    // first record (forgotten, or before recording began).
    bool holds(int64_t timeNs) const { return !records_.empty() && timeNs >= firstNs(); }
    void clear();

private:
    void addGap(int64_t afterNs, uint64_t changes, bool exact);
    void forgetOldest();

    std::size_t capacity_;
    RecordStore records_;
    std::deque<TraceGap> gaps_;
    uint64_t dropped_ = 0;
    bool droppedExact_ = true;
    uint64_t forgotten_ = 0;
    int64_t forgottenUntilNs_ = 0;
    int64_t begunNs_ = 0;
    int64_t coveredUntilNs_ = 0;
    uint64_t lostBeforeFirst_ = 0;
    bool lostBeforeFirstExact_ = true;
    bool outOfMemory_ = false;
};

} // namespace logic
