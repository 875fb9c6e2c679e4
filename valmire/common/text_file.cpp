/*
 * Wrappers over the C library and iostreams for reading the kernel's pseudo-files: whole text,
 * folder listings, folder checks and link targets. Each one reports failure by returning an empty
 * result rather than an error, so callers treat an unreadable file the same as an empty one.
 */
#include "text_file.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valmire {

std::string readText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    // When the file did not open, its buffer yields no characters; that only sets failbit on text,
    // so the result is an empty string.
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> folderNames(const std::string &folder)
{
    std::vector<std::string> names;
    // When opendir returns null, the pointer is empty and closedir is never called; otherwise
    // closedir runs on every way out of the function.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

bool isFolder(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string linkTarget(const std::string &path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminator, and a length equal to the buffer may be a cut-off target, so
    // that case counts as unreadable, as do -1 and 0.
    return length > 0 && static_cast<size_t>(length) < sizeof target ? std::string(target, size_t(length)) : std::string();
}

} // namespace valmire
