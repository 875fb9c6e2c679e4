#include "untrusted_program.h"

#include "capture_ring.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace check {

namespace {

// The program's path: as given when it has a slash, else the first
// executable regular file of that name on PATH.
std::string findProgram(const std::string &name, const std::vector<std::string> &environment)
{
    if (name.find('/') != std::string::npos)
        return name;
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string &entry : environment)
        if (entry.starts_with("PATH="))
            path = entry.substr(5);
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info{};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// The tasks (processes and threads) of a user now, as RLIMIT_NPROC counts them.
long tasksOfUser(uid_t uid)
{
    long tasks = 0;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line;
        bool ours = false;
        while (std::getline(status, line)) {
            if (line.starts_with("Uid:"))
                ours = std::strtoul(line.c_str() + 4, nullptr, 10) == uid;
            else if (line.starts_with("Threads:") && ours)
                tasks += std::strtol(line.c_str() + 8, nullptr, 10);
        }
    }
    ::closedir(proc);
    return tasks;
}

// Every process that descends from this one (the checker starts no other
// processes, so all are the program's), as found in /proc now.
std::vector<pid_t> descendants()
{
    std::multimap<pid_t, pid_t> children;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return {};
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        std::getline(stat, text);
        // pid (comm) state ppid ...: comm may hold anything, so parse after its last ')'.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 4 > text.size())
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 2, "%c %d", &state, &parent) == 2)
            children.emplace(parent, static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    ::closedir(proc);
    std::vector<pid_t> found;
    std::vector<pid_t> todo{::getpid()};
    while (!todo.empty()) {
        const pid_t parent = todo.back();
        todo.pop_back();
        const auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return found;
}

// Whether a process is a zombie (dead, waiting to be reaped).
bool isZombie(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

} // namespace

void UntrustedProgram::becomeSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

UntrustedProgram::~UntrustedProgram()
{
    if (pid_ > 0)
        killEverything();
    for (int fd : {output_, errors_})
        if (fd >= 0)
            ::close(fd);
}

bool UntrustedProgram::start(const std::vector<std::string> &argv, const std::vector<std::string> &environment)
{
    const std::string path = findProgram(argv.at(0), environment);
    if (path.empty()) {
        outcome_.whyNotStarted = "no se encuentra el programa «" + argv[0] + "» (ni en PATH)";
        return false;
    }
    // Everything the child needs is made here: after fork it only calls
    // what is safe in a copy of a process with threads.
    std::vector<char *> args, env;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string &entry : environment)
        env.push_back(const_cast<char *>(entry.c_str()));
    env.push_back(nullptr);
    int out[2], err[2], failed[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(failed, O_CLOEXEC) != 0) {
        outcome_.whyNotStarted = std::string("no se pueden crear las tuberías: ") + std::strerror(errno);
        return false;
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const uid_t uid = ::getuid();
    rlimit processes{};
    ::getrlimit(RLIMIT_NPROC, &processes);
    const rlim_t bound = static_cast<rlim_t>(tasksOfUser(uid) + kMoreProcesses);
    if (processes.rlim_max == RLIM_INFINITY || processes.rlim_max > bound)
        processes.rlim_cur = processes.rlim_max = bound;
    const pid_t parent = ::getpid();

    startedNs_ = valmire::captureClockNs();
    const pid_t pid = ::fork();
    if (pid < 0) {
        outcome_.whyNotStarted = std::string("no se puede crear el proceso: ") + std::strerror(errno);
        for (int fd : {out[0], out[1], err[0], err[1], failed[0], failed[1], nothing})
            ::close(fd);
        return false;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        struct sigaction standard{};
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setrlimit(RLIMIT_NPROC, &processes);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(nothing, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(path.c_str(), args.data(), env.data());
        const int error = errno;
        [[maybe_unused]] ssize_t written = ::write(failed[1], &error, sizeof error);
        ::_exit(127);
    }
    ::setpgid(pid, pid); // also here, so that the group exists before we signal it
    pid_ = pid;
    outcome_.started = true;
    for (int fd : {out[1], err[1], failed[1], nothing})
        ::close(fd);
    int error = 0;
    ssize_t got;
    while ((got = ::read(failed[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failed[0]);
    output_ = out[0];
    errors_ = err[0];
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
    ::fcntl(errors_, F_SETFL, O_NONBLOCK);
    if (got == sizeof error) {
        outcome_.started = false;
        outcome_.whyNotStarted = "no se puede ejecutar «" + path + "»: " + std::strerror(error);
        killEverything();
        return false;
    }
    return true;
}

void UntrustedProgram::readPipe(int &fd, std::string &kept, uint64_t &cut)
{
    if (fd < 0)
        return;
    char buffer[65536];
    // A bounded amount per call, so that a flood never holds the checker.
    for (int round = 0; round < 16; ++round) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            const std::size_t room = kKeptOutput - std::min(kKeptOutput, kept.size());
            const std::size_t keep = std::min(room, std::size_t(got));
            kept.append(buffer, keep);
            cut += uint64_t(got) - keep;
            continue;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            ::close(fd);
            fd = -1;
        }
        return;
    }
}

void UntrustedProgram::reap()
{
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
        if (ended != pid_)
            continue; // an orphan of its, come back to us
        if (WIFEXITED(status)) {
            outcome_.exited = true;
            outcome_.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            outcome_.signal = WTERMSIG(status);
        }
        outcome_.ranNs = valmire::captureClockNs() - startedNs_;
    }
}

void UntrustedProgram::serve(int64_t untilNs)
{
    pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    const int64_t waitNs = std::max<int64_t>(0, untilNs - valmire::captureClockNs());
    // A child's end shows as a closed pipe, or by the next turn at the latest.
    ::poll(fds, 2, int(std::min<int64_t>(waitNs / 1'000'000 + 1, 20)));
    readPipe(output_, outcome_.output, outcome_.outputCut);
    readPipe(errors_, outcome_.errors, outcome_.errorsCut);
    reap();
}

void UntrustedProgram::stop(int64_t graceNs)
{
    if (pid_ > 0 && running()) {
        ::kill(-pid_, SIGINT);
        const int64_t until = valmire::captureClockNs() + graceNs;
        while (running() && valmire::captureClockNs() < until)
            serve(until);
    }
    killEverything();
}

int UntrustedProgram::killEverything()
{
    // The group first (it can grow no further once all are stopped), then
    // whatever left it; again until none is left, a bounded number of times.
    if (pid_ > 0)
        ::kill(-pid_, SIGKILL);
    int stray = 0;
    std::set<pid_t> seen;
    for (int round = 0; round < 500; ++round) {
        reap();
        std::vector<pid_t> left = descendants();
        bool alive = false;
        for (pid_t pid : left) {
            if (isZombie(pid))
                continue;
            alive = true;
            if (pid != pid_ && seen.insert(pid).second)
                ++stray;
            ::kill(pid, SIGKILL);
        }
        if (left.empty())
            break;
        // Only the dead left, or the just killed: they come back to us to be reaped.
        (void)alive;
        ::usleep(1000);
    }
    reap();
    return stray;
}

void UntrustedProgram::finishOutput()
{
    for (int round = 0; round < 100 && (output_ >= 0 || errors_ >= 0); ++round) {
        readPipe(output_, outcome_.output, outcome_.outputCut);
        readPipe(errors_, outcome_.errors, outcome_.errorsCut);
        if (output_ >= 0 || errors_ >= 0) {
            pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
            ::poll(fds, 2, 10);
        }
    }
}

} // namespace check
