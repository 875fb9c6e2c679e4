#include "machine_lateness.h"

#include <algorithm>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace check {

namespace {

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The second field of a schedstat file: the time (ns) its task waited on a
// run queue, ready to run. -1 once the task is gone or when the kernel keeps no such count.
int64_t runQueueWaitNs(int fd)
{
    char text[96];
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    unsigned long long ran = 0, waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) != 2 || waited > uint64_t(INT64_MAX))
        return -1;
    return int64_t(waited);
}

} // namespace

MachineLateness::MachineLateness(int64_t fromNs, int64_t spanNs)
    : fromNs_(fromNs), worst_(std::clamp<std::size_t>(std::size_t(std::max<int64_t>(spanNs, 0) / kBucketNs) + 1, 1, kMostBuckets), 0)
{
}

std::size_t MachineLateness::bucketOf(int64_t ns) const
{
    if (ns <= fromNs_)
        return 0;
    return std::min<std::size_t>(std::size_t((ns - fromNs_) / kBucketNs), worst_.size() - 1);
}

void MachineLateness::note(int64_t wokeNs, int64_t lateNs)
{
    if (worst_.empty() || lateNs <= 0 || wokeNs < fromNs_)
        return;
    for (std::size_t b = bucketOf(wokeNs - lateNs), last = bucketOf(wokeNs); b <= last; ++b)
        worst_[b] = std::max(worst_[b], lateNs);
}

void MachineLateness::noteWithin(int64_t fromNs, int64_t toNs, int64_t lateNs)
{
    if (worst_.empty() || lateNs <= 0 || toNs < fromNs_ || toNs < fromNs)
        return;
    for (std::size_t b = bucketOf(fromNs), last = bucketOf(toNs); b <= last; ++b)
        worst_[b] = std::max(worst_[b], lateNs);
}

int64_t MachineLateness::worstNs(int64_t fromNs, int64_t toNs) const
{
    if (worst_.empty() || toNs < fromNs_ || toNs < fromNs)
        return 0;
    const auto first = worst_.begin() + std::ptrdiff_t(bucketOf(fromNs));
    return *std::max_element(first, worst_.begin() + std::ptrdiff_t(bucketOf(toNs)) + 1);
}

int64_t MachineLateness::worstNs() const { return worst_.empty() ? 0 : *std::max_element(worst_.begin(), worst_.end()); }

LatenessProbe::LatenessProbe(int64_t spanNs) : seen_(monotonicNs(), spanNs), thread_([this] { watch(); }) {}

LatenessProbe::~LatenessProbe()
{
    if (thread_.joinable())
        stop();
    const int stats = programStats_.exchange(-1);
    if (stats >= 0)
        ::close(stats);
}

void LatenessProbe::watchProgram(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    const int stats = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (stats < 0)
        return; // no such count here: the sleeping thread alone then
    programFromNs_.store(monotonicNs(), std::memory_order_relaxed);
    int none = -1;
    if (!programStats_.compare_exchange_strong(none, stats, std::memory_order_acq_rel))
        ::close(stats); // one program per probe
}

void LatenessProbe::lookAtProgram(int64_t nowNs)
{
    const int stats = programStats_.load(std::memory_order_acquire);
    if (stats < 0)
        return;
    if (lastWaitNs_ < 0) {
        // Its count starts with the process: all of it is since it started.
        lastWaitNs_ = 0;
        lastLookNs_ = programFromNs_.load(std::memory_order_relaxed);
    }
    if (nowNs - lastLookNs_ < kProgramLookNs)
        return;
    const int64_t waited = runQueueWaitNs(stats);
    if (waited < 0)
        return; // it has ended
    const int64_t since = waited - lastWaitNs_;
    if (since > 0) {
        // A wait of one wake may straddle looks: while the program waited for
        // most of each look, the waits add up to one.
        if (!waitedMostly_) {
            streakFromNs_ = lastLookNs_;
            streakNs_ = 0;
        }
        streakNs_ += since;
        seen_.noteWithin(streakFromNs_, nowNs, streakNs_);
        programWaitNs_.fetch_add(since, std::memory_order_relaxed);
    }
    waitedMostly_ = since * 2 >= nowNs - lastLookNs_;
    lastWaitNs_ = waited;
    lastLookNs_ = nowNs;
}

MachineLateness LatenessProbe::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    return seen_;
}

void LatenessProbe::watch()
{
    int64_t due = monotonicNs();
    while (!stopping_.load(std::memory_order_relaxed)) {
        due += kIntervalNs;
        const timespec at{time_t(due / 1'000'000'000), long(due % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        const int64_t woke = monotonicNs();
        seen_.note(woke, woke - due);
        if (woke - due >= kStallNs)
            lostNs_.fetch_add(woke - due, std::memory_order_relaxed);
        // The next wake is due an interval after this one came, not on a
        // schedule: one stall is noted once, not again by each wake it made late.
        due = woke;
        lookAtProgram(woke);
    }
}

} // namespace check
