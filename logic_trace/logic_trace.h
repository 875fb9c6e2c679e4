// A logic trace: the levels of the port's signal pins at every change, with
// the time of each change (CLOCK_MONOTONIC, ns). Records come from other
// processes, so none is trusted: one whose time goes back or that sets a bit
// outside the signal pins is dropped, and every drop, like every change lost
// on the way here, is counted with the time after which it happened.
#pragma once

#include "record_store.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace logic {

// Changes lost after the record at afterNs (or before the first record, when
// the trace was empty: afterNs is then the first time seen after the loss).
struct TraceGap {
    int64_t afterNs;
    uint64_t changes;
};

class LogicTrace {
public:
    // At most this many records are kept; beyond it the oldest are let go
    // (counted in forgotten()), as a logic analyser's memory runs over.
    static constexpr std::size_t kDefaultCapacity = 4'000'000;
    static constexpr std::size_t kMaxGaps = 10'000;

    explicit LogicTrace(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    enum class Taken { Kept, Unchanged, Dropped };
    // Adds a record; one that changes no level is not a change and is left out.
    Taken append(int64_t timeNs, uint32_t levels);
    // Notes changes lost before they reached the trace, at its current end.
    void noteLost(uint64_t changes);

    const RecordStore &records() const { return records_; }
    bool empty() const { return records_.empty(); }
    int64_t firstNs() const { return records_.empty() ? 0 : records_.front().timeNs; }
    int64_t lastNs() const { return records_.empty() ? 0 : records_.back().timeNs; }
    // Every change dropped or lost, and where.
    uint64_t dropped() const { return dropped_; }
    const std::vector<TraceGap> &gaps() const { return gaps_; }
    uint64_t forgotten() const { return forgotten_; }

    // The index of the last record at or before timeNs; -1 when none is.
    std::ptrdiff_t indexAt(int64_t timeNs) const;
    void clear();

private:
    void addGap(int64_t afterNs, uint64_t changes);

    std::size_t capacity_;
    RecordStore records_;
    std::vector<TraceGap> gaps_;
    uint64_t dropped_ = 0;
    uint64_t forgotten_ = 0;
    uint64_t lostBeforeFirst_ = 0;
};

} // namespace logic
