#include "board_address.h"

#include "runtime_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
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

} // namespace

std::optional<BoardAddress> boardAddress(uint16_t base, std::string &whyNone)
{
    const std::optional<RuntimeFolder> folder = findRuntimeFolder(whyNone);
    if (!folder)
        return std::nullopt;
    BoardAddress board;
    board.runtimeFolder = folder->path;
    board.address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int length = std::snprintf(board.address.sun_path + 1, sizeof board.address.sun_path - 1,
                                     "lptlab-board/uid-%u/run-%016llx/%s", static_cast<unsigned>(::geteuid()),
                                     static_cast<unsigned long long>(pathHash(folder->path)), hexBase(base).c_str());
    board.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return board;
}

std::optional<uid_t> peerUid(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

int listenOnBoardAddress(const BoardAddress &board, uint16_t base, std::string &why, bool &taken)
{
    taken = false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&board.address), board.length) == 0
        && ::listen(fd, kBacklog) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    if (error != EADDRINUSE) {
        why = std::string("cannot listen for programs: ") + std::strerror(error);
        return -1;
    }
    // Whose is it? Only a board of this user counts as one; anything else squats on the name.
    std::string connectWhy;
    const int other = connectToBoard(board, connectWhy);
    if (other >= 0)
        ::close(other);
    taken = other >= 0;
    why = taken ? "another board already runs for base 0x" + hexBase(base)
                : "the address of the board for base 0x" + hexBase(base) + " is held by "
                      + (connectWhy.empty() ? std::string("a process that does not answer") : connectWhy);
    return -1;
}

int connectToBoard(const BoardAddress &board, std::string &why)
{
    why.clear();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&board.address), board.length) != 0) {
        const int error = errno;
        ::close(fd);
        // Nobody listens (ECONNREFUSED), or a frozen board's queue is full (EAGAIN): no board now.
        if (error != ECONNREFUSED && error != ENOENT && error != EAGAIN)
            why = std::string("it cannot be reached: ") + std::strerror(error);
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
    if (got > 0 && count == 1 && !(message.msg_flags & MSG_CTRUNC))
        return kept;
    if (kept >= 0)
        ::close(kept);
    why = got < 0    ? std::string("it cannot be read from: ") + std::strerror(errno)
        : got == 0   ? "it hung up without handing over its memory"
        : count == 0 ? "it answered without handing over its memory"
                     : "it handed over more than its memory";
    return -1;
}

} // namespace valmire
