#include "board_address.h"

#include "report.h"
#include "runtime_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valmire {

namespace {

constexpr int kBacklog = 16;
// A caller may be sent more than it asked for; room to take and close them.
constexpr int kMostDescriptors = 8;

// FNV-1a: the runtime folder's path, whatever its length, in a name of fixed length.
uint64_t pathHash(const std::string &path)
{
    uint64_t hash = 0xcbf29ce484222325;
    for (const char c : path)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    return hash;
}

std::string hexBase(uint16_t base)
{
    char text[8];
    std::snprintf(text, sizeof text, "%X", base);
    return text;
}

// A socket file's address for path; false when the path is too long for one.
bool fileAddress(const std::string &path, sockaddr_un &address, socklen_t &length)
{
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

// The same file through the folder's open descriptor, for a folder whose path is too long.
std::string throughDescriptor(int folderFd, const std::string &name)
{
    return "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
}

// A non-blocking socket connected to address and to a process of this user,
// or -1: why is empty when nobody listens there.
int connectTo(const sockaddr_un &address, socklen_t length, std::string &why, bool *queueFull = nullptr)
{
    why.clear();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = "cannot make a socket: " + errorText(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        const int error = errno;
        ::close(fd);
        if (queueFull)
            *queueFull = error == EAGAIN;
        // Nobody listens (ECONNREFUSED, ENOENT: a dead board's file, or
        // none), or a frozen board's queue is full (EAGAIN): no board now.
        if (error != ECONNREFUSED && error != ENOENT && error != EAGAIN)
            why = "it cannot be reached: " + errorText(error);
        return -1;
    }
    const std::optional<uid_t> uid = peerUid(fd);
    if (!uid || *uid != ::geteuid()) {
        why = uid ? "another user's process (uid " + std::to_string(*uid) + ")" : "a process of unknown user";
        ::close(fd);
        return -1;
    }
    return fd;
}

// EMFILE or ENFILE when this process cannot open one more descriptor, else 0.
int openFilesLimitReached(int anyFd)
{
    const int spare = ::fcntl(anyFd, F_DUPFD_CLOEXEC, 0);
    if (spare >= 0) {
        ::close(spare);
        return 0;
    }
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

} // namespace

std::optional<BoardAddress> boardAddress(uint16_t base, std::string &whyNone)
{
    const std::optional<RuntimeFolder> folder = findRuntimeFolder(whyNone);
    if (!folder)
        return std::nullopt;
    BoardAddress board;
    board.base = base;
    board.runtimeFolder = folder->path;
    board.socketName = "lptlab-board-" + hexBase(base);
    board.lockName = board.socketName + ".lock";
    board.abstract.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int length = std::snprintf(board.abstract.sun_path + 1, sizeof board.abstract.sun_path - 1,
                                     "lptlab-board/uid-%u/run-%016llx/%s", static_cast<unsigned>(::geteuid()),
                                     static_cast<unsigned long long>(pathHash(folder->path)), hexBase(base).c_str());
    board.abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return board;
}

bool isOwnFailure(const std::string &why) { return why.rfind("cannot ", 0) == 0; }

std::optional<uid_t> peerUid(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

BoardListener::~BoardListener()
{
    // Only the files this board made: the lock keeps any other board from
    // making them meanwhile, but the folder may have been made again.
    struct stat info {};
    if (fileSocket_ >= 0 && ::fstatat(folder_, socketName_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && info.st_dev == socketDevice_ && info.st_ino == socketInode_)
        ::unlinkat(folder_, socketName_.c_str(), 0);
    if (lock_ >= 0)
        ::unlinkat(folder_, lockName_.c_str(), 0); // safe: whoever takes a lock checks that its file is still there
    for (const int fd : {fileSocket_, abstractSocket_, lock_, folder_})
        if (fd >= 0)
            ::close(fd);
}

std::unique_ptr<BoardListener> listenOnBoardAddress(const BoardAddress &board, std::string &why, bool &taken)
{
    taken = false;
    std::unique_ptr<BoardListener> listener(new BoardListener);
    listener->socketName_ = board.socketName;
    listener->lockName_ = board.lockName;
    const std::string folderText = quoted(board.runtimeFolder);
    listener->folder_ = ::open(board.runtimeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (listener->folder_ < 0) {
        why = "cannot open the runtime folder " + folderText + ": " + errorText(errno);
        return nullptr;
    }
    // The lock decides who serves the base. Its file may be removed by a
    // board ending just as this one takes it: then it locked a file nobody
    // else will look at, and takes the new one.
    for (int tries = 0;; ++tries) {
        const int lock = ::openat(listener->folder_, board.lockName.c_str(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (lock < 0) {
            why = "cannot make the lock file " + quoted(board.lockName) + " in " + folderText + ": " + errorText(errno);
            return nullptr;
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(lock);
            taken = error == EWOULDBLOCK;
            why = taken ? "another board already runs for base 0x" + hexBase(board.base)
                        : "cannot lock " + quoted(board.lockName) + " in " + folderText + ": " + errorText(error);
            return nullptr;
        }
        struct stat held {}, named {};
        if (::fstat(lock, &held) == 0 && ::fstatat(listener->folder_, board.lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            listener->lock_ = lock;
            break;
        }
        ::close(lock);
        if (tries == 10) {
            why = "the lock file " + quoted(board.lockName) + " in " + folderText + " keeps being removed";
            return nullptr;
        }
    }

    // The abstract name: a board of this user there serves the base from
    // this folder deleted and made again. Anyone else's process there is ignored.
    const int abstract = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (abstract < 0) {
        why = "cannot make a socket: " + errorText(errno);
        return nullptr;
    }
    if (::bind(abstract, reinterpret_cast<const sockaddr *>(&board.abstract), board.abstractLength) == 0
        && ::listen(abstract, kBacklog) == 0) {
        listener->abstractSocket_ = abstract;
    } else {
        const int error = errno;
        ::close(abstract);
        if (error != EADDRINUSE) {
            why = "cannot listen for programs: " + errorText(error);
            return nullptr;
        }
        std::string ignored;
        const int other = connectTo(board.abstract, board.abstractLength, ignored);
        if (other >= 0) {
            ::close(other);
            taken = true;
            why = "another board already runs for base 0x" + hexBase(board.base);
            return nullptr;
        }
    }

    // The socket file, in place of whatever a board that died left there.
    sockaddr_un address{};
    socklen_t length = 0;
    if (!fileAddress(board.runtimeFolder + "/" + board.socketName, address, length)
        && !fileAddress(throughDescriptor(listener->folder_, board.socketName), address, length)) {
        why = "the runtime folder's path " + folderText + " is too long";
        return nullptr;
    }
    if (::unlinkat(listener->folder_, board.socketName.c_str(), 0) != 0 && errno != ENOENT) {
        why = "cannot remove the old socket file " + quoted(board.socketName) + " in " + folderText + ": "
            + errorText(errno);
        return nullptr;
    }
    listener->fileSocket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct stat made {};
    if (listener->fileSocket_ < 0 || ::bind(listener->fileSocket_, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::listen(listener->fileSocket_, kBacklog) != 0
        || ::fstatat(listener->folder_, board.socketName.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0) {
        why = "cannot listen for programs on " + quoted(board.socketName) + " in " + folderText + ": " + errorText(errno);
        return nullptr;
    }
    listener->socketDevice_ = made.st_dev;
    listener->socketInode_ = made.st_ino;
    return listener;
}

int connectToBoard(const BoardAddress &board, std::string &why, bool *queueFull)
{
    why.clear();
    if (queueFull)
        *queueFull = false;
    // The socket file first; the abstract name when the file is not there or
    // nobody answers on it (the folder was deleted and made again under the board).
    sockaddr_un address{};
    socklen_t length = 0;
    int fd = -1;
    if (fileAddress(board.runtimeFolder + "/" + board.socketName, address, length)) {
        fd = connectTo(address, length, why, queueFull);
    } else if (const int folder = ::open(board.runtimeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
               folder >= 0) {
        if (fileAddress(throughDescriptor(folder, board.socketName), address, length))
            fd = connectTo(address, length, why, queueFull);
        ::close(folder);
    } else if (errno == EMFILE || errno == ENFILE) {
        why = "cannot open the runtime folder: " + errorText(errno);
        return -1;
    }
    if (fd < 0 && why.empty())
        fd = connectTo(board.abstract, board.abstractLength, why, queueFull);
    return fd;
}

bool sendDescriptor(int socket, int fd)
{
    char byte = 'B';
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    return ::sendmsg(socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL) == 1;
}

int receiveDescriptor(int socket, int waitMs, bool &pending, std::string &why)
{
    pending = false;
    why.clear();
    pollfd ready{socket, POLLIN, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    if (polled == 0 || (polled < 0 && errno == EINTR)) {
        pending = true;
        return -1;
    }
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    const int readError = errno; // before the closes below
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        pending = true;
        return -1;
    }
    if (got < 0 && errno == ECONNRESET)
        return -1; // the board ended before it answered: no board, nothing to say
    // Every descriptor that came is ours to close, the one we keep aside.
    int kept = -1;
    int count = 0;
    for (cmsghdr *header = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr; header;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t fds = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < fds; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            if (count++ == 0)
                kept = fd;
            else
                ::close(fd);
        }
    }
    // Cut short: more came than there is room for, or a descriptor could not be taken.
    const bool truncated = got > 0 && (message.msg_flags & MSG_CTRUNC);
    if (got > 0 && count == 1 && !truncated)
        return kept;
    if (kept >= 0)
        ::close(kept);
    const int limit = truncated ? openFilesLimitReached(socket) : 0;
    why = got < 0     ? "it cannot be read from: " + errorText(readError)
        : got == 0    ? "it hung up without handing over its memory"
        : limit != 0  ? "cannot take what it handed over: " + errorText(limit)
        : count == 0 && !truncated ? "it answered without handing over its memory"
                      : "it handed over more than its memory";
    return -1;
}

} // namespace valmire
