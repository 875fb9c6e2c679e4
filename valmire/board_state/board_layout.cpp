/*
 * Implements the shared pins' futex wait and wake on the writes word, the per-field pin snapshot,
 * and the coarse monotonic clock.
 */
#include "board_layout.h"

#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace valmire {

ConnectorState SharedPins::load() const
{
    constexpr auto order = std::memory_order_acquire;
    return {dataLatch.load(order), control.load(order), plugFromByte(plug.load(order)),
            statusSwitches.load(order), dataSwitches.load(order), panelSwitches.load(order)};
}

// Not FUTEX_PRIVATE: the word is shared between processes.
void SharedPins::waitForWrite(uint32_t seen, int timeoutMs)
{
    // Splits the relative timeout, so 100 ms becomes 0 s and 100'000'000 ns.
    const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
    // Flagged before the recheck, so a write landing after it sees the flag and wakes the board;
    // FUTEX_WAIT also returns at once if writes no longer equals seen.
    boardWaiting.store(1);
    if (writes.load() == seen)
        ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&writes), FUTEX_WAIT, seen, &timeout, nullptr, 0);
    boardWaiting.store(0);
}

void SharedPins::wakeBoard()
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&writes), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

int64_t monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace valmire
