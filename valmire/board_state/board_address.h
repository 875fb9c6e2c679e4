// Where a program finds the lab board for a base. The board serves it from
// the user's runtime folder (0700, so no other user can put anything there),
// as a display server does: it takes the lock file lptlab-board-BASE.lock
// (flock; the lock, not the files, decides who serves a base, and dies with
// its holder) and then listens on the socket file lptlab-board-BASE beside
// it, replacing whatever a dead board left there. A socket file without a
// board behind it refuses every call: nothing left behind looks alive. The
// board hands each caller of the same user its shared memory (SCM_RIGHTS),
// then hangs up.
// The board also listens, when it can, on a name in Linux's abstract
// namespace made from the user, the runtime folder's path and the base: it
// outlives a deletion of the folder (a second board for the base still finds
// the first; programs still reach it). Any process of any user can bind or
// connect to an abstract name, so it decides nothing: a board that finds it
// taken by another user's process serves without it, and each side checks
// the other's uid (SO_PEERCRED).
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace valmire {

struct BoardAddress {
    uint16_t base = 0;
    std::string runtimeFolder; // as found
    std::string socketName;    // the socket file's name in it
    std::string lockName;      // the lock file's
    sockaddr_un abstract{};    // the name in the abstract namespace
    socklen_t abstractLength = 0;
};

// The address for base, or nullopt with why no board can be reached (see runtime_folder.h).
std::optional<BoardAddress> boardAddress(uint16_t base, std::string &whyNone);

// What a board holds while it serves its base: the lock, the sockets it
// listens on. Ending it removes the files it made.
class BoardListener {
public:
    ~BoardListener();
    BoardListener(const BoardListener &) = delete;
    BoardListener &operator=(const BoardListener &) = delete;

    // The listening sockets; abstractSocket() is -1 when another user's process holds that name.
    int fileSocket() const { return fileSocket_; }
    int abstractSocket() const { return abstractSocket_; }

private:
    friend std::unique_ptr<BoardListener> listenOnBoardAddress(const BoardAddress &, std::string &, bool &);
    BoardListener() = default;
    int folder_ = -1;
    int lock_ = -1;
    int fileSocket_ = -1;
    int abstractSocket_ = -1;
    std::string socketName_, lockName_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
};

// The board's side: listening for programs, or null with why (English).
// `taken` is set when a board of this user already serves the base.
std::unique_ptr<BoardListener> listenOnBoardAddress(const BoardAddress &address, std::string &why, bool &taken);

// The caller's side: a non-blocking socket connected to the board, or -1:
// why is empty when no board listens, and says why otherwise (another
// user's process listens there, say). queueFull, when given, tells whether
// a board listens but has more calls waiting than it queues (a frozen one).
int connectToBoard(const BoardAddress &address, std::string &why, bool *queueFull = nullptr);

// Whether why, from connectToBoard or receiveDescriptor, is this program's
// own failure (out of descriptors, say: it begins "cannot"), not something
// about what answers.
bool isOwnFailure(const std::string &why);

// The uid of the process at the other end of a connected socket.
std::optional<uid_t> peerUid(int socket);

// The board's side: hands fd over a connected socket without ever waiting.
bool sendDescriptor(int socket, int fd);

// The caller's side: the one descriptor the board sends, waiting at most
// waitMs for it. -1 with `pending` set while nothing has come yet; -1 with
// why when what came is not one descriptor (extra ones are closed), or
// could not be taken (the limit on open files); -1 alone when the board
// ended before answering.
int receiveDescriptor(int socket, int waitMs, bool &pending, std::string &why);

} // namespace valmire
