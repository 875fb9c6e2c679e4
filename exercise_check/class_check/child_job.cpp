/*
 * Starts one program in a process group of its own, with stdin on /dev/null, stdout and stderr
 * redirected and a cap on the size of the files it writes. After that the caller either waits on
 * the pidfd with poll and calls reapIfEnded, or calls kill at the deadline. pid_ is -1 whenever no
 * unreaped child is held, and both paths also close the pidfd and reset it to -1. Because the
 * destructor kills, dropping a ChildJob never leaves its child running.
 */
#include "child_job.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace check {

ChildJob::~ChildJob() { kill(); }

ChildJob::ChildJob(ChildJob &&other) noexcept { *this = std::move(other); }

// Kills the target's own child first; std::exchange leaves other holding -1, so its destructor
// later kills nothing.
ChildJob &ChildJob::operator=(ChildJob &&other) noexcept
{
    if (this != &other) {
        kill();
        pid_ = std::exchange(other.pid_, -1);
        pidFd_ = std::exchange(other.pidFd_, -1);
        status_ = other.status_;
        deadlineNs_ = other.deadlineNs_;
        killed_ = other.killed_;
    }
    return *this;
}

bool ChildJob::start(const std::vector<std::string> &argv, const std::string &outputPath, const std::string &errorsPath,
                     uint64_t mostFileBytes, int64_t deadlineNs, std::string &why)
{
    // The pointers point into argv, which stays alive through exec in the child; execvp does not
    // write through them.
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    // O_CLOEXEC closes these on exec, but the dup2 copies on 0, 1 and 2 do not carry the flag, so
    // the program inherits only its standard streams.
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = outputPath.empty() ? -1 : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errors = errorsPath.empty() ? -1 : ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const auto closeAll = [&] {
        for (int fd : {nothing, output, errors})
            if (fd >= 0)
                ::close(fd);
    };
    if (nothing < 0 || (!outputPath.empty() && output < 0) || (!errorsPath.empty() && errors < 0)) {
        why = std::string("cannot open its files: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    const rlimit fileSize{mostFileBytes, mostFileBytes};
    const pid_t pid = ::fork();
    if (pid < 0) {
        why = std::string("cannot start a process: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    // In the child: a new group, the file-size cap, and no core files. If exec fails, it exits
    // with 127, which the parent reads as an ordinary exit status.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(nothing, 0);
        if (output >= 0)
            ::dup2(output, 1);
        if (errors >= 0)
            ::dup2(errors, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid); // also here, so that the group exists before we signal it
    // The parent's copies are no longer needed once the child holds its own.
    closeAll();
    pid_ = pid;
    // This can be -1 when the kernel lacks pidfd_open; endedFd then reports -1 and the caller
    // falls back to waking on a timer.
    pidFd_ = int(::syscall(SYS_pidfd_open, pid, 0));
    deadlineNs_ = deadlineNs;
    killed_ = false;
    return true;
}

bool ChildJob::reapIfEnded()
{
    if (pid_ <= 0)
        return false;
    // With WNOHANG this returns 0 while the child runs; only a return equal to pid_ means it was
    // reaped. The group is then killed for anything it left running.
    const pid_t ended = ::waitpid(pid_, &status_, WNOHANG);
    if (ended != pid_)
        return false;
    ::kill(-pid_, SIGKILL); // what it left in its group
    pid_ = -1;
    if (pidFd_ >= 0)
        ::close(pidFd_);
    pidFd_ = -1;
    return true;
}

void ChildJob::kill()
{
    if (pid_ <= 0)
        return;
    // Recorded so that howItEnded can report the deadline rather than the SIGKILL it caused.
    killed_ = true;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // Blocks until the child is reaped, retrying only on EINTR; status_ then holds the kill
    // signal.
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (pidFd_ >= 0)
        ::close(pidFd_);
    pidFd_ = -1;
}

} // namespace check
