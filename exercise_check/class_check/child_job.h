// A process the class check starts and waits for: a compiler or a check of
// one student. It runs in a process group of its own (so that it is
// stopped with what it started), with stdin from /dev/null, its output to
// files, every file it writes bounded, and a time limit the caller keeps.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace check {

class ChildJob {
public:
    ChildJob() = default;
    ~ChildJob();
    ChildJob(ChildJob &&other) noexcept;
    ChildJob &operator=(ChildJob &&other) noexcept;

    // Starts argv (argv[0] looked up on PATH) with this process's
    // environment; stdout and stderr go to the files named (created afresh),
    // or to this process's stderr for an empty name. false with why (English).
    bool start(const std::vector<std::string> &argv, const std::string &outputPath, const std::string &errorsPath,
               uint64_t mostFileBytes, int64_t deadlineNs, std::string &why);
    // A descriptor that becomes readable when it ends (for poll), -1 once reaped.
    int endedFd() const { return pidFd_; }
    // Reaps it if it ended; true then, with its wait status.
    bool reapIfEnded();
    // Kills its whole group and reaps it.
    void kill();

    bool running() const { return pid_ > 0; }
    int64_t deadlineNs() const { return deadlineNs_; }
    int waitStatus() const { return status_; }
    bool killedAtDeadline() const { return killed_; }

private:
    pid_t pid_ = -1;
    int pidFd_ = -1;
    int status_ = 0;
    int64_t deadlineNs_ = 0;
    bool killed_ = false;
};

} // namespace check
