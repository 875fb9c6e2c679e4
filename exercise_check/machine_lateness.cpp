#include "machine_lateness.h"

#include <algorithm>

#include <cerrno>

#include <time.h>

namespace check {

namespace {

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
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
    }
}

} // namespace check
