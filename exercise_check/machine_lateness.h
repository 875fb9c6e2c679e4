// How late the machine ran while a program was checked. On a loaded
// machine (a sanitizer build beside a compiler, a CI runner sharing its
// cores) a right program's sleeps wake late and the times it makes come out
// longer, through no fault of its own. A probe in the checker sees it in two
// ways: a thread that sleeps a short fixed interval, over and over, and
// notes how late each wake came; and the program's own wait for a core, as
// the kernel counts it (the run-queue wait in /proc/PID/schedstat), since a
// busy machine may keep the program waiting while our thread runs at once.
// The timing criteria allow for what it saw (criteria/lateness_allowance.h).
#pragma once

#include <atomic>
#include <sys/types.h>
#include <cstdint>
#include <thread>
#include <vector>

namespace check {

// The worst lateness seen in each kBucketNs of the real clock
// (CLOCK_MONOTONIC, absolute ns, as run_record.h's times): bounded memory
// for a whole run, whatever its length.
class MachineLateness {
public:
    static constexpr int64_t kBucketNs = 10'000'000;
    // At most this many buckets (a run of the longest time limit, its wait
    // for a first access and its grace); lateness past them goes to the last.
    static constexpr std::size_t kMostBuckets = 130'000;

    MachineLateness() = default;
    // Watching from fromNs, for about spanNs.
    MachineLateness(int64_t fromNs, int64_t spanNs);

    // A wake at wokeNs came lateNs late: the machine ran nothing of ours from
    // wokeNs - lateNs to wokeNs, and every bucket of that stretch saw it.
    void note(int64_t wokeNs, int64_t lateNs);
    // Something waited lateNs in all somewhere within [fromNs, toNs]: a wake
    // anywhere in that stretch may have come that late.
    void noteWithin(int64_t fromNs, int64_t toNs, int64_t lateNs);
    // The worst lateness seen in [fromNs, toNs] (to the bucket); 0 outside what was watched.
    int64_t worstNs(int64_t fromNs, int64_t toNs) const;
    int64_t worstNs() const;

private:
    std::size_t bucketOf(int64_t ns) const;

    int64_t fromNs_ = 0;
    std::vector<int64_t> worst_;
};

// The probe: a thread from construction to stop().
class LatenessProbe {
public:
    static constexpr int64_t kIntervalNs = 1'000'000;

    explicit LatenessProbe(int64_t spanNs);
    ~LatenessProbe();
    LatenessProbe(const LatenessProbe &) = delete;
    LatenessProbe &operator=(const LatenessProbe &) = delete;

    // Also watches a program's own wait for a core, from now on. Called on the
    // thread that reaps it, before it can be reaped: the file opened names
    // that process for good, never a later one given the same number.
    void watchProgram(pid_t pid);
    // Ends the thread; what it saw.
    MachineLateness stop();
    // The time the machine ran nothing of ours so far: the sum of the wakes
    // late by a stall (kStallNs or more), not a timer's usual slack.
    int64_t lostNs() const { return lostNs_.load(std::memory_order_relaxed); }
    // The time the watched program waited, ready to run, for a core.
    int64_t programWaitNs() const { return programWaitNs_.load(std::memory_order_relaxed); }

    static constexpr int64_t kStallNs = 2'000'000;
    // The program's wait is read this often.
    static constexpr int64_t kProgramLookNs = 5'000'000;

private:
    void watch();
    void lookAtProgram(int64_t nowNs);

    MachineLateness seen_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> lostNs_{0};
    std::atomic<int> programStats_{-1}; // /proc/PID/schedstat of the program, or -1
    std::atomic<int64_t> programWaitNs_{0};
    std::atomic<int64_t> programFromNs_{0}; // when watching it began
    // The probe thread's own, for the program's wait.
    int64_t lastWaitNs_ = -1;
    int64_t lastLookNs_ = 0;
    int64_t streakFromNs_ = 0;
    int64_t streakNs_ = 0;
    bool waitedMostly_ = false;
    std::thread thread_;
};

} // namespace check
