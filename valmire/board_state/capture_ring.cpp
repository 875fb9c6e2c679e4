#include "capture_ring.h"

#include <algorithm>

namespace valmire {

bool CaptureReader::unreadRecordAt(uint64_t ticket, int64_t &timeNs, uint32_t &levels) const
{
    const CaptureSlot &slot = ring_.cells[ticket & CaptureRingLayout::kMask];
    if (slot.stamp.load(std::memory_order_acquire) != 2 * ticket + 2)
        return false;
    timeNs = slot.timeNs.load(std::memory_order_relaxed);
    levels = slot.levels.load(std::memory_order_relaxed);
    return timeNs > lastDeliveredNs_ && slot.check.load(std::memory_order_relaxed) == checkOf(ticket, timeNs, levels);
}

bool CaptureReader::beingWritten(uint64_t ticket) const
{
    return ring_.cells[ticket & CaptureRingLayout::kMask].stamp.load(std::memory_order_acquire) == 2 * ticket + 1;
}

void CaptureReader::deliver(CaptureSink &sink, int64_t timeNs, uint32_t levels, int64_t nowNs)
{
    // The monotonic clock is never negative, and a record is read after it
    // was timed: give or take a writer timing itself just after the reader
    // did, a time outside that is a scribble, and no sink has to reckon with
    // times from either end of the clock.
    if (timeNs < 0 || timeNs > nowNs + kLatestAfterNowNs) {
        sink.lost(1);
        return;
    }
    sink.record(timeNs, levels);
    if (timeNs <= nowNs) // a stamp from the future (a scribble) says nothing of what is new
        lastDeliveredNs_ = std::max(lastDeliveredNs_, timeNs);
}

uint64_t CaptureReader::drain(CaptureSink &sink, int64_t nowNs)
{
    constexpr uint64_t kSlots = CaptureRingLayout::kSlots;
    const uint64_t head = ring_.head.load(std::memory_order_acquire);
    if (head - next_ > kMostWritesBetweenDrains) {
        // The head went back, or further ahead than writers could have taken
        // it: someone wrote over it. What lay between cannot
        // be counted; say so. Records still whole are saved: those written
        // before that this reader had not come to yet, found on from where it
        // stands, and those written since, found back from the head; each
        // newer than the last one delivered (older slots still hold records
        // already delivered).
        sink.lostUncounted();
        int64_t timeNs = 0;
        uint32_t levels = 0;
        for (uint64_t ahead = 0; ahead < kSlots && unreadRecordAt(next_, timeNs, levels); ++ahead, ++next_)
            deliver(sink, timeNs, levels, nowNs);
        next_ = head;
        for (uint64_t back = 0; back < kSlots && (unreadRecordAt(next_ - 1, timeNs, levels) || beingWritten(next_ - 1)); ++back)
            --next_;
        waitingSinceNs_ = -1;
    }
    uint64_t passed = 0;
    if (head - next_ > kSlots) {
        const uint64_t overwritten = head - next_ - kSlots;
        sink.lost(overwritten);
        next_ += overwritten;
        passed += overwritten;
        waitingSinceNs_ = -1;
    }
    while (next_ != head) {
        const CaptureSlot &slot = ring_.cells[next_ & CaptureRingLayout::kMask];
        const uint64_t done = 2 * next_ + 2;
        const uint64_t stamp = slot.stamp.load(std::memory_order_acquire);
        if (stamp == done) {
            const int64_t timeNs = slot.timeNs.load(std::memory_order_relaxed);
            const uint32_t levels = slot.levels.load(std::memory_order_relaxed);
            const uint32_t check = slot.check.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (slot.stamp.load(std::memory_order_relaxed) == done && check == checkOf(next_, timeNs, levels))
                deliver(sink, timeNs, levels, nowNs);
            else
                sink.lost(1); // overwritten while being read, or scribbled on
        } else {
            // Its writer is at work (or the slot still holds the previous
            // lap's record): wait for it, unless it has stalled too long.
            // (A slot never written holds 0: the ring's first lap, or tickets
            // far from any used before, after another process moved the head.)
            const bool unfinished = stamp == done - 1 || stamp == done - 2 * kSlots || stamp == 0;
            if (unfinished) {
                if (waitingSinceNs_ < 0)
                    waitingSinceNs_ = nowNs;
                if (nowNs - waitingSinceNs_ < kStalledAfterNs && nowNs >= waitingSinceNs_)
                    break;
            }
            sink.lost(1); // a stalled writer, a later lap's record, or garbage
        }
        waitingSinceNs_ = -1;
        ++next_;
        ++passed;
    }
    return passed;
}

} // namespace valmire
