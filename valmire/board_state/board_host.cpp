/*
 * Runs the board's two threads over one shared region. An answering thread polls the listener's
 * sockets and a stop eventfd, and hands the region's descriptor to callers of the same user. A
 * watch thread sleeps on the shared write counter and reports writes. Both threads beat, so either
 * one being held up leaves the heartbeat going. The destructor stops both before clearing the
 * heartbeat.
 */
#include "board_host.h"

#include "board_region.h"
#include "report.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace valmire {

namespace {
constexpr int kHeartbeatMs = 100; // well inside kBoardDeadAfterNs
constexpr auto kFrame = std::chrono::milliseconds(16); // one frame at 60 Hz
// Shared by every BoardHost of the process; set once, from 0.
std::atomic<int64_t> firstAnswered{0};
} // namespace

int64_t BoardHost::firstAnsweredNs() { return firstAnswered.load(std::memory_order_acquire); }

void BoardHost::beat()
{
    const int64_t now = monotonicNs();
    layout_->heartbeatNs.store(now, std::memory_order_release);
    // Both threads call beat(), hence the exchange and the compare-and-swap loop; before is 0
    // right after start(), so the first beat records no gap.
    const int64_t before = lastBeatNs_.exchange(now, std::memory_order_relaxed);
    int64_t longest = longestGapNs_.load(std::memory_order_relaxed);
    while (before > 0 && now - before > longest && !longestGapNs_.compare_exchange_weak(longest, now - before)) {
    }
}

int64_t BoardHost::longestBeatGapNs() const
{
    const int64_t last = lastBeatNs_.load(std::memory_order_relaxed);
    // Silence counts only while beating.
    const int64_t silence = beating_ && last > 0 ? monotonicNs() - last : 0;
    return std::max(longestGapNs_.load(std::memory_order_relaxed), silence);
}

std::unique_ptr<BoardHost> BoardHost::create(uint16_t base, std::string &whyNot, bool *anotherBoard)
{
    if (anotherBoard)
        *anotherBoard = false;
    const std::optional<BoardAddress> address = boardAddress(base, whyNot);
    if (!address)
        return nullptr;
    bool taken = false;
    std::unique_ptr<BoardListener> listener = listenOnBoardAddress(*address, whyNot, taken);
    if (anotherBoard)
        *anotherBoard = taken;
    if (!listener)
        return nullptr;
    const int regionFd = createBoardRegion(base, RegionUse::Board, whyNot);
    BoardLayout *layout = regionFd >= 0 ? mapBoardRegion(regionFd) : nullptr;
    const int stopFd = layout ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
    if (stopFd < 0) {
        if (layout)
            whyNot = "cannot make an event: " + errorText(errno);
        unmapBoardRegion(layout);
        if (regionFd >= 0)
            ::close(regionFd);
        return nullptr;
    }
    layout->pins.plug.store(static_cast<uint8_t>(SimulatedPlug::LedBoard));
    std::unique_ptr<BoardHost> host(new BoardHost(base, regionFd, layout, std::move(listener), stopFd));
    // Beats before any thread runs, so a program attaching at once finds the board alive.
    host->beat();
    return host;
}

BoardHost::~BoardHost()
{
    stop();
    // Cleared only after the threads are joined, so no late beat undoes it.
    layout_->heartbeatNs.store(0, std::memory_order_release);
    listener_.reset();
    ::close(stopFd_);
    unmapBoardRegion(layout_);
    ::close(regionFd_);
}

void BoardHost::start(uint32_t shown, std::function<void()> writesArrived)
{
    stop();
    uint64_t drain = 0;
    // Drains a count left by an earlier stop(), which would otherwise end the new answering thread
    // at its first poll; the descriptor is non-blocking, so an empty one ends the loop with
    // EAGAIN.
    while (::read(stopFd_, &drain, sizeof drain) < 0 && errno == EINTR) {
    }
    beating_ = true;
    lastBeatNs_ = 0;
    longestGapNs_ = 0;
    beat();
    answerer_ = std::thread([this] { answerPrograms(); });
    watcher_ = std::thread([this, shown, writesArrived = std::move(writesArrived)] { watchWrites(shown, writesArrived); });
}

void BoardHost::stopBeating()
{
    if (!watcher_.joinable())
        return;
    beating_ = false;
    // Ends the watch thread's futex sleep so the join need not wait out its timeout.
    pins().wakeBoard();
    watcher_.join();
}

void BoardHost::stop()
{
    stopBeating();
    if (!answerer_.joinable())
        return;
    const uint64_t one = 1;
    while (::write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    answerer_.join();
}

void BoardHost::answerPrograms()
{
    for (;;) {
        // A negative descriptor (no abstract name) is left out by poll.
        pollfd ready[3] = {{stopFd_, POLLIN, 0},
                           {listener_->fileSocket(), POLLIN, 0},
                           {listener_->abstractSocket(), POLLIN, 0}};
        // The timeout keeps this thread beating every kHeartbeatMs even with no callers.
        const int polled = ::poll(ready, 3, kHeartbeatMs);
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (beating_)
            beat();
        if (polled == 0)
            continue;
        if (ready[0].revents)
            return;
        // With both sockets ready, the file socket goes first; the other is taken on the next
        // pass.
        const int listening = ready[1].revents ? ready[1].fd : ready[2].fd;
        const int caller = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (caller < 0) {
            // Out of descriptors, say: the caller stays queued; try again shortly rather than spin.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(kHeartbeatMs));
            continue;
        }
        // Only this user's programs get the memory; anyone else is hung up on.
        if (peerUid(caller) == ::geteuid()) {
            int64_t none = 0;
            firstAnswered.compare_exchange_strong(none, captureClockNs(), std::memory_order_acq_rel);
            sendDescriptor(caller, regionFd_);
        }
        ::close(caller);
    }
}

void BoardHost::watchWrites(uint32_t shown, const std::function<void()> &writesArrived)
{
    SharedPins &shared = pins();
    // Starting from shown, a write made before this thread ran still counts as new.
    uint32_t seen = shown;
    while (beating_) {
        beat();
        shared.waitForWrite(seen, kHeartbeatMs);
        const uint32_t writes = shared.writes.load();
        // Rechecked because stopBeating()'s wake also ends the wait; the frame-long sleep lets
        // writes pile up, and the next wait then returns at once.
        if (writes != seen && beating_) {
            seen = writes;
            writesArrived();
            std::this_thread::sleep_for(kFrame);
        }
    }
}

} // namespace valmire
