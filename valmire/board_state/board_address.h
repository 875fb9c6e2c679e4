// Where a program finds the lab board for a base: a Unix socket in Linux's
// abstract namespace, named after the user, the runtime folder's path and
// the base (so the name stays while the folder is deleted and made again).
// The board listens on it and hands each caller of the same user its shared
// memory (SCM_RIGHTS), then hangs up. Being abstract, the name exists
// exactly as long as the board's process: nothing is left behind when it
// dies, nothing on disk can be emptied, replaced or deleted under it, and
// binding it is what keeps a second board off the same base. Any process can
// connect to an abstract name, so each side checks the other's uid (SO_PEERCRED).
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstdint>
#include <optional>
#include <string>

namespace valmire {

struct BoardAddress {
    sockaddr_un address{};
    socklen_t length = 0;
    std::string runtimeFolder; // the folder it was named after, as found
};

// The address for base, or nullopt with why no board can be reached (see runtime_folder.h).
std::optional<BoardAddress> boardAddress(uint16_t base, std::string &whyNone);

// The board's side: a socket listening on the address, or -1 with why
// (English). `taken` is set when a board of this user already listens there.
int listenOnBoardAddress(const BoardAddress &address, uint16_t base, std::string &why, bool &taken);

// The caller's side: a non-blocking socket connected to the board, or -1:
// why is empty when no board listens, and says why otherwise (another
// user's process listens there, say).
int connectToBoard(const BoardAddress &address, std::string &why);

// The uid of the process at the other end of a connected socket.
std::optional<uid_t> peerUid(int socket);

// The board's side: hands fd over a connected socket without ever waiting.
bool sendDescriptor(int socket, int fd);

// The caller's side: the one descriptor the board sends, waiting at most
// waitMs for it. -1 with `pending` set while nothing has come yet; -1 with
// why when what came is not one descriptor (extra ones are closed); -1 alone
// when the board ended before answering.
int receiveDescriptor(int socket, int waitMs, bool &pending, std::string &why);

} // namespace valmire
