// A student's program, untrusted, run as the calling user: in a process
// group of its own, with a bound on the processes it can make, its output
// kept up to a bound, and stopped with everything it started. The checker is
// the subreaper of whatever it leaves behind (PR_SET_CHILD_SUBREAPER), so
// that an orphan escaping the group still comes back to be stopped.
#pragma once

#include "run_record.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace check {

class UntrustedProgram {
public:
    static constexpr std::size_t kKeptOutput = 64 * 1024;
    // The processes (threads count) it may have besides those its user had already.
    static constexpr long kMoreProcesses = 256;

    UntrustedProgram() = default;
    ~UntrustedProgram();
    UntrustedProgram(const UntrustedProgram &) = delete;
    UntrustedProgram &operator=(const UntrustedProgram &) = delete;

    // Makes this process the subreaper of its orphans; once, before any start.
    static void becomeSubreaper();

    // Starts argv (argv[0] looked up on PATH) with environment; false with
    // the reason in outcome().whyNotStarted.
    bool start(const std::vector<std::string> &argv, const std::vector<std::string> &environment);
    bool running() const { return pid_ > 0 && !outcome_.exited && outcome_.signal == 0; }
    // Takes in its output and reaps what ended, waiting for either at most until untilNs (CLOCK_MONOTONIC).
    void serve(int64_t untilNs);
    // Ctrl+C to its group, and after graceNs every process it left is killed.
    void stop(int64_t graceNs);
    // Kills every process it started that is still there, and reaps them;
    // returns how many were still running.
    int killEverything();
    // Reads what is left of its output (the writers are gone).
    void finishOutput();

    const ProgramOutcome &outcome() const { return outcome_; }
    ProgramOutcome &outcome() { return outcome_; }
    int64_t startedNs() const { return startedNs_; }
    // Its main process: not reaped before serve(), stop() or killEverything().
    pid_t pid() const { return pid_; }

private:
    void readPipe(int &fd, std::string &kept, uint64_t &cut);
    void reap();

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int64_t startedNs_ = 0;
    ProgramOutcome outcome_;
};

} // namespace check
