/*
 * Publishes a board's shared pin state as a fixed-size file in the user's runtime folder, and lets
 * other processes find, check and map it. A board calls OwnedBoardFile::create, which takes an
 * exclusive flock on a lock file, builds the file under a scratch name and renames it into place.
 * It then runs serveWrites, which renews the heartbeat and sleeps on a futex in the shared writes
 * word until a program writes. A program calls attachBoardFile, which maps the file only after
 * checking owner, mode, type, size, magic, version and base, and judges the board with boardAlive.
 * A heartbeat of 0 marks a board that has ended.
 */
#include "board_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace valmire {

namespace {

constexpr const char *kFolderName = "lptlab";
// Used as the futex timeout in serveWrites, so the heartbeat is renewed about this often even when
// nothing is written.
constexpr int kHeartbeatMs = 100; // well inside kBoardDeadAfterNs
constexpr auto kFrame = std::chrono::milliseconds(16); // one frame at 60 Hz

std::string hexBase(uint16_t base)
{
    // Base 0x378 gives "378"; a uint16_t needs at most four hex digits, so eight bytes hold it
    // with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%X", base);
    return text;
}

std::string fileName(uint16_t base) { return "board-" + hexBase(base); }

std::string folderPath()
{
    // An unset or relative XDG_RUNTIME_DIR yields an empty path, which callers read as no folder
    // and so no board.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return {};
    return std::string(runtime) + "/" + kFolderName;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    // Hands the descriptor on; this Fd no longer closes it.
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Why a file or folder we are about to trust is not our own private one;
// empty when it is.
std::string whyNotOurs(const struct stat &info)
{
    if (info.st_uid != ::geteuid())
        return "it belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    // Only write bits are checked: a file or folder others can read is still accepted.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "it is group- or other-writable";
    return {};
}

// Opens the folder without following a symlink and checks it is ours.
int openFolder(const std::string &folder, std::string &why)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.fd < 0) {
        // A missing folder leaves why empty, which callers read as no board rather than a refusal.
        if (errno != ENOENT)
            why = errno == ELOOP || errno == ENOTDIR ? "it is a symbolic link or not a folder"
                                                      : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(dir.fd, &info) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    why = whyNotOurs(info);
    // On success the descriptor outlives dir; on a refusal dir closes it.
    return why.empty() ? dir.release() : -1;
}

BoardFileLayout *mapFile(int fd)
{
    void *memory = ::mmap(nullptr, kBoardFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<BoardFileLayout *>(memory);
}

} // namespace

ConnectorState SharedPins::load() const
{
    constexpr auto order = std::memory_order_acquire;
    return {dataLatch.load(order), control.load(order), plugFromByte(plug.load(order)),
            statusSwitches.load(order), dataSwitches.load(order)};
}

// Not FUTEX_PRIVATE: the word is shared between processes through the file.
void SharedPins::waitForWrite(uint32_t seen, int timeoutMs)
{
    // A relative timeout for FUTEX_WAIT: 100 ms becomes {0 s, 100,000,000 ns}.
    const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
    // The flag is raised before writes is read again, and FUTEX_WAIT compares the word once more
    // itself. A write landing between the check and the sleep therefore makes the wait return at
    // once instead of being slept through.
    boardWaiting.store(1);
    if (writes.load() == seen)
        ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&writes), FUTEX_WAIT, seen, &timeout, nullptr, 0);
    boardWaiting.store(0);
}

// Wakes at most one waiter on the writes word.
void SharedPins::wakeBoard()
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(&writes), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

// The coarse clock is cheap to read, but it only advances at the kernel tick.
int64_t monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string boardFilePath(uint16_t base)
{
    const std::string folder = folderPath();
    return folder.empty() ? folder : folder + "/" + fileName(base);
}

MappedBoardFile::~MappedBoardFile() { ::munmap(file_, kBoardFileSize); }

bool MappedBoardFile::boardAlive(int64_t nowNs) const
{
    const int64_t beat = file_->heartbeatNs.load(std::memory_order_acquire);
    // 0 is what the owner's destructor stores when it ends. Otherwise the board counts as alive
    // while its last beat is younger than kBoardDeadAfterNs.
    return beat != 0 && nowNs - beat < kBoardDeadAfterNs;
}

std::unique_ptr<MappedBoardFile> attachBoardFile(uint16_t base, std::string &whyRefused)
{
    // A null result with an empty whyRefused means there is no board: no runtime folder, no lptlab
    // folder, or no file in it.
    whyRefused.clear();
    const std::string folder = folderPath();
    if (folder.empty())
        return nullptr;
    const std::string path = folder + "/" + fileName(base);
    std::string why;
    auto refuse = [&](const std::string &what, const std::string &reason) {
        whyRefused = what + ": " + reason;
        return nullptr;
    };

    Fd dir(openFolder(folder, why));
    if (dir.fd < 0)
        return why.empty() ? nullptr : refuse(folder, why);
    // O_NONBLOCK: opening a FIFO put there must not wait for a writer.
    Fd fd(::openat(dir.fd, fileName(base).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ENOENT)
            return nullptr;
        // ELOOP comes from O_NOFOLLOW when the last path component is a symbolic link.
        return refuse(path, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.fd, &info) != 0)
        return refuse(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(path, "it is not a regular file");
    why = whyNotOurs(info);
    if (!why.empty())
        return refuse(path, why);
    // The size is checked before mapping so that the whole layout is backed by the file; touching
    // a mapping past a shorter file's end would raise SIGBUS.
    if (info.st_size != static_cast<off_t>(kBoardFileSize))
        return refuse(path, "it has the wrong size (" + std::to_string(info.st_size) + " bytes, expected "
                                + std::to_string(kBoardFileSize) + ")");
    BoardFileLayout *file = mapFile(fd.fd);
    if (!file)
        return refuse(path, std::string("it cannot be mapped: ") + std::strerror(errno));
    // Wrapped before the content checks, so each refusal below unmaps the file through the
    // destructor.
    auto mapped = std::make_unique<MappedBoardFile>(file, path);
    if (std::memcmp(file->magic, kBoardFileMagic, sizeof kBoardFileMagic) != 0)
        return refuse(path, "it is not a lab board file (wrong magic)");
    if (file->version != kBoardFileVersion)
        return refuse(path, "it has version " + std::to_string(file->version) + ", expected "
                                + std::to_string(kBoardFileVersion));
    if (file->base != base)
        return refuse(path, "it is for base 0x" + hexBase(file->base));
    return mapped;
}

std::unique_ptr<OwnedBoardFile> OwnedBoardFile::create(uint16_t base, std::string &whyNot, bool *anotherBoard)
{
    if (anotherBoard)
        *anotherBoard = false;
    const std::string folder = folderPath();
    if (folder.empty()) {
        whyNot = "XDG_RUNTIME_DIR is not set to an absolute path";
        return nullptr;
    }
    // An existing folder is accepted here; openFolder then checks that it is a real folder owned
    // by this user.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        whyNot = folder + ": " + std::strerror(errno);
        return nullptr;
    }
    std::string why;
    Fd dir(openFolder(folder, why));
    if (dir.fd < 0) {
        whyNot = folder + ": " + (why.empty() ? std::strerror(ENOENT) : why);
        return nullptr;
    }

    const std::string name = fileName(base);
    const std::string lockName = name + ".lock";
    Fd lock(::openat(dir.fd, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.fd < 0) {
        whyNot = folder + "/" + lockName + ": " + std::strerror(errno);
        return nullptr;
    }
    // The lock, not the board file, decides who serves a base. The kernel releases it when the
    // holder's descriptor closes, including when the process dies.
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        if (anotherBoard)
            *anotherBoard = errno == EWOULDBLOCK;
        whyNot = errno == EWOULDBLOCK ? "another board already runs for base 0x" + hexBase(base)
                                      : folder + "/" + lockName + ": " + std::strerror(errno);
        return nullptr;
    }

    // Built complete under a scratch name, then renamed into place, so the
    // library never maps a half-written file.
    const std::string scratch = name + ".new";
    ::unlinkat(dir.fd, scratch.c_str(), 0);
    // A scratch file left by a create that died midway is unlinked first, because O_EXCL would
    // refuse it.
    Fd fd(::openat(dir.fd, scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // fchmod sets exactly 0600 whatever the umask. ftruncate gives the file its full size,
    // zero-filled.
    if (fd.fd < 0 || ::fchmod(fd.fd, 0600) != 0 || ::ftruncate(fd.fd, kBoardFileSize) != 0) {
        whyNot = folder + "/" + scratch + ": " + std::strerror(errno);
        return nullptr;
    }
    BoardFileLayout *file = mapFile(fd.fd);
    if (!file) {
        whyNot = folder + "/" + scratch + ": " + std::strerror(errno);
        ::unlinkat(dir.fd, scratch.c_str(), 0);
        return nullptr;
    }
    // The layout is constructed in place over the zeroed mapping before the header fields are
    // filled in.
    new (file) BoardFileLayout{};
    std::memcpy(file->magic, kBoardFileMagic, sizeof kBoardFileMagic);
    file->version = kBoardFileVersion;
    file->base = base;
    file->pins.plug.store(static_cast<uint8_t>(SimulatedPlug::LedBoard));
    std::unique_ptr<OwnedBoardFile> owned(new OwnedBoardFile(file, folder + "/" + name, name, dir.release(), lock.release()));
    // Beats before the rename, so a program that finds the new name sees a live board from the
    // start.
    owned->beat();
    // renameat atomically replaces any file a dead board left under this name, so an opener sees
    // either the old file or the complete new one.
    if (::renameat(owned->folderFd_, scratch.c_str(), owned->folderFd_, name.c_str()) != 0) {
        whyNot = owned->path() + ": " + std::strerror(errno);
        ::unlinkat(owned->folderFd_, scratch.c_str(), 0);
        return nullptr;
    }
    return owned;
}

void OwnedBoardFile::serveWrites(const std::atomic<bool> &running, uint32_t shown,
                                 const std::function<void()> &writesArrived)
{
    SharedPins &shared = pins();
    uint32_t seen = shown;
    while (running) {
        beat();
        shared.waitForWrite(seen, kHeartbeatMs);
        const uint32_t writes = shared.writes.load();
        // running is checked again so that no callback runs after a stop asked for during the
        // wait.
        if (writes != seen && running) {
            seen = writes;
            writesArrived();
            // The frame's sleep gathers a burst of writes into one call, about 60 per second at
            // most. The heartbeat is not renewed meanwhile, so a slow writesArrived delays it.
            std::this_thread::sleep_for(kFrame);
        }
    }
}

OwnedBoardFile::~OwnedBoardFile()
{
    // The heartbeat is cleared first, so a program that still has the file mapped sees the board
    // ended even after the name is gone.
    file_->heartbeatNs.store(0, std::memory_order_release);
    ::unlinkat(folderFd_, name_.c_str(), 0);
    ::close(folderFd_);
    ::close(lockFd_); // releases the lock
}

} // namespace valmire
