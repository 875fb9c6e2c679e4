// The capture ring: every program attached to a lab board writes the pin
// levels after each of its writes, with the time of the call, into a ring of
// fixed-size records in the memory it shares with the board; the board reads
// them into its logic trace. Writers never wait and make no system call (the
// clock is read through the vDSO): a ticket from one atomic counter picks the
// slot, and a stamp around the record tells the reader when it is whole.
// When the board falls behind by a whole ring, the oldest records are
// overwritten; the reader counts them as lost, never silently.
//
// Another process can write anything anywhere in the ring. Writers only ever
// touch the slot their ticket masks to; the reader keeps its own position,
// does bounded work per drain, and checks every record's stamp and checksum:
// whatever it reads, it delivers whole records or counts losses.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace valmire {

struct CaptureSlot {
    // 2 * ticket + 1 while its writer fills it, 2 * ticket + 2 once filled.
    std::atomic<uint64_t> stamp{0};
    std::atomic<int64_t> timeNs{0};
    std::atomic<uint32_t> levels{0};
    std::atomic<uint32_t> check{0}; // checkOf(ticket, timeNs, levels)
};

// All zeros is its initial state: a fresh region is used as it is, unwritten.
struct CaptureRingLayout {
    static constexpr uint64_t kSlots = uint64_t{1} << 17; // 3 MiB; about 4 ms of the fastest writes
    static constexpr uint64_t kMask = kSlots - 1;

    // Set by the board while it records; writers skip the ring otherwise.
    std::atomic<uint32_t> recording{0};
    uint32_t reserved{0};
    // The next ticket; on a cache line of its own, away from the slots read by the board.
    alignas(64) std::atomic<uint64_t> head{0};
    alignas(64) CaptureSlot cells[kSlots];
};
static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);

// CLOCK_MONOTONIC in ns: the vDSO answers it without entering the kernel.
inline int64_t captureClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Ties a record to its ticket, so that a torn, stale or scribbled slot shows.
constexpr uint32_t checkOf(uint64_t ticket, int64_t timeNs, uint32_t levels)
{
    uint64_t x = ticket * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(timeNs) * 0xC2B2AE3D27D4EB4Fu ^ levels;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 29;
    return static_cast<uint32_t>(x ^ (x >> 32));
}

// A writer's side: adds one record. Lock-free, never waits.
inline void captureRecord(CaptureRingLayout &ring, int64_t timeNs, uint32_t levels)
{
    const uint64_t ticket = ring.head.fetch_add(1, std::memory_order_relaxed);
    CaptureSlot &slot = ring.cells[ticket & CaptureRingLayout::kMask];
    slot.stamp.store(2 * ticket + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.timeNs.store(timeNs, std::memory_order_relaxed);
    slot.levels.store(levels, std::memory_order_relaxed);
    slot.check.store(checkOf(ticket, timeNs, levels), std::memory_order_relaxed);
    slot.stamp.store(2 * ticket + 2, std::memory_order_release);
}

// Where the board's reader delivers what it drains, in ticket order.
class CaptureSink {
public:
    virtual void record(int64_t timeNs, uint32_t levels) = 0;
    // Records lost here: overwritten before they were read, torn, scribbled
    // on, or never finished by a writer that stopped half-way.
    virtual void lost(uint64_t records) = 0;
    // An unknown number of records lost here: the ring's head was moved
    // by another process where no writer could have taken it, so what lay
    // between cannot be counted.
    virtual void lostUncounted() = 0;

protected:
    ~CaptureSink() = default;
};

// The board's side. One reader per ring.
class CaptureReader {
public:
    // A slot a writer took but has not finished after this long is counted
    // lost: long enough for a writer merely kept waiting for a core on a
    // loaded machine (whose record would otherwise be lost), short enough
    // that one killed in the middle of a write holds the rest back only briefly.
    static constexpr int64_t kStalledAfterNs = 1'000'000'000;
    // A record timed this long after the drain's own time is a scribble.
    static constexpr int64_t kLatestAfterNowNs = 1'000'000'000;
    // More records than this between two drains (hours of the fastest
    // writes) mean the head was written over.
    static constexpr uint64_t kMostWritesBetweenDrains = uint64_t{1} << 40;

    // Starts at the ring's present head: what was written before is not ours.
    explicit CaptureReader(const CaptureRingLayout &ring)
        : ring_(ring), next_(ring.head.load(std::memory_order_acquire)) {}

    // Delivers the records written since the last drain, at most one ring's
    // worth; returns how many tickets it went past (records and losses).
    uint64_t drain(CaptureSink &sink, int64_t nowNs);
    // The next ticket to read.
    uint64_t nextTicket() const { return next_; }

private:
    // Whether the slot holds ticket's record whole, newer than any delivered (read into timeNs, levels).
    bool unreadRecordAt(uint64_t ticket, int64_t &timeNs, uint32_t &levels) const;
    // Whether a writer is filling ticket's slot now (so the ticket is new).
    bool beingWritten(uint64_t ticket) const;
    void deliver(CaptureSink &sink, int64_t timeNs, uint32_t levels, int64_t nowNs);

    const CaptureRingLayout &ring_;
    uint64_t next_;             // the next ticket to read
    int64_t waitingSinceNs_ = -1; // since when next_'s slot has been unfinished
    int64_t lastDeliveredNs_ = INT64_MIN; // the newest time delivered
};

} // namespace valmire
