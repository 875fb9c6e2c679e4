/*
 * Replaces a file only once its new content is whole. prepare makes an empty temporary file beside
 * the target with mkstemp, giving it the existing file's mode or the umask's. The caller writes to
 * freshPath, then commit renames it over the target. discard and the destructor unlink a file
 * never committed.
 */
#include "replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace logic {

namespace {

// The mode a file created now would get (0666 less the umask), read without
// changing the umask, which other threads may be using.
mode_t newFileMode()
{
    // The Umask line holds the umask in octal: "Umask: 0022" gives 0644.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

} // namespace

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::prepare(const std::string &path, std::string &whyNot)
{
    discard();
    if (path.empty()) {
        whyNot = "no file name";
        return false;
    }
    // The file a link names is the one replaced, in its own folder.
    std::string target = path;
    mode_t mode = newFileMode();
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            whyNot = S_ISDIR(existing.st_mode) ? "it is a folder" : "it is not a regular file (a pipe or a device)";
            return false;
        }
        char resolved[PATH_MAX];
        // Links are resolved so the fresh file and the rename land beside the real file, leaving
        // the link itself in place.
        if (!::realpath(path.c_str(), resolved)) {
            whyNot = std::strerror(errno);
            return false;
        }
        target = resolved;
        // All permission bits of the existing file are carried over, not just read and write.
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        whyNot = std::strerror(errno);
        return false;
    }
    const std::size_t slash = target.rfind('/');
    // A path without a slash puts the fresh file in the current folder; the leading dot hides it.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    // mkstemp fills in XXXXXX and creates a new file exclusively, so no existing file is opened or
    // truncated.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        whyNot = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    target_ = target;
    fresh_ = pattern;
    return true;
}

bool ReplacingFile::commit(std::string &whyNot)
{
    if (fresh_.empty()) {
        whyNot = "nothing was prepared";
        return false;
    }
    if (::rename(fresh_.c_str(), target_.c_str()) != 0) {
        whyNot = std::strerror(errno);
        discard();
        return false;
    }
    // Cleared so the destructor does not unlink the file now at the target.
    fresh_.clear();
    return true;
}

void ReplacingFile::discard()
{
    if (!fresh_.empty())
        ::unlink(fresh_.c_str());
    fresh_.clear();
}

} // namespace logic
