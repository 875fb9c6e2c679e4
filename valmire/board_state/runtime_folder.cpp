/*
 * Finds the runtime folder where a lab board can be met: $XDG_RUNTIME_DIR when it is set and not
 * empty, otherwise /run/user/<effective uid>. checkFolder opens the path without following a link,
 * stats that descriptor, and accepts it only if the effective user owns it and neither group nor
 * others can write it; the fallback must also be exactly 0700. A refusal becomes one whyNone line,
 * which blames the open-file limit instead of the folder when that stopped the open.
 */
#include "runtime_folder.h"

#include "report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valmire {

namespace {

// Checks the folder at path without following a symbolic link; why is empty when it will do.
// ownLimit is set when the folder could not be opened for want of a descriptor.
std::optional<RuntimeFolder> checkFolder(const std::string &path, bool exactly0700, std::string &why, bool &ownLimit)
{
    ownLimit = false;
    // O_NOFOLLOW fails a final symbolic link with ELOOP and O_DIRECTORY fails a non-folder with
    // ENOTDIR; fstat on this descriptor then checks the very object opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ELOOP || errno == ENOTDIR ? "it is a symbolic link or not a folder" : errorText(errno);
        // Lets the caller say the descriptor limit, not the folder, is at fault.
        ownLimit = errno == EMFILE || errno == ENFILE;
        return std::nullopt;
    }
    struct stat info {};
    const int statResult = ::fstat(fd, &info);
    ::close(fd);
    if (statResult != 0)
        why = std::strerror(errno);
    else if (info.st_uid != ::geteuid())
        why = "it belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    else if (info.st_mode & (S_IWGRP | S_IWOTH))
        why = "it is group- or other-writable";
    else if (exactly0700 && (info.st_mode & 07777) != 0700)
        why = "its mode is not 0700";
    else
        return RuntimeFolder{path};
    return std::nullopt;
}

} // namespace

std::optional<RuntimeFolder> findRuntimeFolder(std::string &whyNone)
{
    std::string why;
    bool ownLimit = false;
    // A set but empty variable counts as unset; once it is set, /run/user is never tried, even
    // when the named folder is refused.
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string path = runtime;
        if (path[0] != '/')
            why = "it is not an absolute path";
        else if (auto folder = checkFolder(path, false, why, ownLimit))
            return folder;
        whyNone = ownLimit ? "cannot look for a lab board: " + why
                           : "XDG_RUNTIME_DIR=" + quoted(path) + ": " + why + ", so no lab board can be reached";
        return std::nullopt;
    }
    const std::string path = "/run/user/" + std::to_string(::geteuid());
    if (auto folder = checkFolder(path, true, why, ownLimit))
        return folder;
    whyNone = ownLimit ? "cannot look for a lab board: " + why
                       : "XDG_RUNTIME_DIR is not set and " + quoted(path) + " will not do (" + why
            + "), so no lab board can be reached";
    return std::nullopt;
}

} // namespace valmire
