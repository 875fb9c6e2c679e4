// The user's runtime folder, which names the session a lab board serves:
// $XDG_RUNTIME_DIR, or /run/user/UID when that is unset (as under sudo).
// A running board keeps its lock and socket files in it (board_address.h);
// a board and a program meet when they find the same folder, so boards of
// other sessions, and of tests with folders of their own, never meet.
#pragma once

#include <optional>
#include <string>

namespace valmire {

struct RuntimeFolder {
    std::string path;
};

// The folder, or nullopt with why no board can be reached (English; every
// path in it escaped, quoted and cut). A folder must be the user's own and
// writable by nobody else; /run/user/UID must also be 0700, as the system makes it.
std::optional<RuntimeFolder> findRuntimeFolder(std::string &whyNone);

} // namespace valmire
