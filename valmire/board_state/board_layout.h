// The memory the lab board program (lptlab-board) shares with every program
// that uses the library: one page of a sealed memfd that the board creates
// and hands over a socket (see board_address.h). Sealed against shrinking
// and growing, and fully allocated before use, so no process can make an
// access to it fault. Nobody holds a lock across processes: every shared
// field is one lock-free atomic, so a dead or frozen peer never stalls the
// other. The board sleeps on a futex in it between writes, so an idle board
// costs nothing but its heartbeat.
#pragma once

#include "capture_ring.h"
#include "connector.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace valmire {

// The port's pins as both sides see them.
struct SharedPins {
    std::atomic<uint8_t> dataLatch{0x00};   // written by the library
    std::atomic<uint8_t> control{0xCC};     // written by the library, bits 0-5
    std::atomic<uint8_t> plug{0};           // written by the board: a SimulatedPlug
    std::atomic<uint8_t> statusSwitches{status::kPinMask}; // written by the board
    std::atomic<uint8_t> dataSwitches{0xFF};               // written by the board
    // Set by the board just before it sleeps until the next write.
    std::atomic<uint8_t> boardWaiting{0};
    std::atomic<uint8_t> panelSwitches{0};                 // written by the board: a part's own switches
    // Bumped by the library at every write: the word the board sleeps on.
    std::atomic<uint32_t> writes{0};

    ConnectorState load() const;

    // The library's side, after each write: counts it, and wakes the board
    // only if it sleeps (one system call per screen frame at most, since the
    // board sleeps again only once it has shown the change).
    void noteWrite()
    {
        writes.fetch_add(1);
        if (boardWaiting.load() && boardWaiting.exchange(0))
            wakeBoard();
    }
    // The board's side: sleeps until a write newer than `seen`, at most timeoutMs.
    void waitForWrite(uint32_t seen, int timeoutMs);
    void wakeBoard();
};

inline constexpr char kBoardMagic[8] = {'L', 'P', 'T', 'B', 'O', 'A', 'R', 'D'};
// Raised only when a field changes meaning; new fields go after the known
// ones and raise `size` instead, so an older library still reads a newer board.
inline constexpr uint32_t kBoardVersion = 2;

// A heartbeat counts only between kBoardDeadAfterNs ago and kBoardClockSlackNs
// ahead of now: one from the future (a scribbled field, a clock of an earlier
// boot) is no sign of life.
inline constexpr int64_t kBoardDeadAfterNs = 500'000'000;
// A board whose heartbeat is late but whose process still listens (a
// machine so loaded that it ran none of the board's threads for a while)
// is taken for gone only after this long: a program keeps writing to it
// rather than to a port of its own that nobody sees.
inline constexpr int64_t kBoardFrozenAfterNs = 3'000'000'000;
inline constexpr int64_t kBoardClockSlackNs = 100'000'000;

// The shared memory, byte for byte (x86-64 and every other little-endian
// 64-bit Linux; both sides are built from this one header).
struct BoardLayout {
    char magic[8];
    uint32_t version;
    uint32_t size; // bytes of this layout the board filled in: sizeof(BoardLayout) or more
    uint16_t base;
    uint16_t reserved[3];
    // CLOCK_MONOTONIC time (ns) of the board's last sign of life; 0 once it has ended.
    std::atomic<int64_t> heartbeatNs;
    // CLOCK_MONOTONIC time (ns) of the newest write into the latch or control,
    // by any program; 0 while none has written. Decides, when a program
    // attaches, whose latch and control are the newer.
    std::atomic<int64_t> lastWriteNs;
    SharedPins pins;
};
static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free
              && std::atomic<uint8_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == 4);
static_assert(offsetof(BoardLayout, heartbeatNs) == 24 && offsetof(BoardLayout, lastWriteNs) == 32
              && offsetof(BoardLayout, pins) == 40 && offsetof(SharedPins, panelSwitches) == 6
              && offsetof(SharedPins, writes) == 8
              && sizeof(BoardLayout) == 56);

// The shared memory: the layout in the first page (it may grow into the
// rest of it), then the capture ring, page-aligned, in the pages after.
inline constexpr std::size_t kBoardTraceOffset = 4096;
inline constexpr std::size_t kBoardRegionSize = (kBoardTraceOffset + sizeof(CaptureRingLayout) + 4095) / 4096 * 4096;
static_assert(sizeof(BoardLayout) <= kBoardTraceOffset && alignof(CaptureRingLayout) <= 4096);

// The capture ring of a region mapped whole (every mapping of a region is).
inline CaptureRingLayout &boardTrace(BoardLayout &layout)
{
    return *reinterpret_cast<CaptureRingLayout *>(reinterpret_cast<char *>(&layout) + kBoardTraceOffset);
}

// Monotonic time in ns, read without a system call (vDSO; a few ms coarse).
int64_t monotonicNs();

// Whether a heartbeat read from shared memory is a sign of life at nowNs
// (a monotonic time, far from the limits of int64_t). No arithmetic on the
// heartbeat itself, so any value is safe; 0 is a board that has ended.
constexpr bool heartbeatIsCurrent(int64_t beatNs, int64_t nowNs, int64_t deadAfterNs = kBoardDeadAfterNs)
{
    return beatNs != 0 && beatNs >= nowNs - deadAfterNs && beatNs <= nowNs + kBoardClockSlackNs;
}

} // namespace valmire
