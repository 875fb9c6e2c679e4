/*
 * Sorts each visible entry of a class folder into a submission and decides how it can be run.
 * findSubmissions resolves the folder to an absolute path, lists its entries in name order, drops
 * the one that is the same file as skip, and passes each remaining entry to ofFolder or ofFile.
 * Both check the extension first and executability last, and only an entry that cannot be run gets
 * a Spanish reason.
 */
#include "submissions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace check {

namespace {

bool endsWith(const std::string &text, const std::string &end)
{
    // Strictly longer than the ending, so a name that is only ".c" or ".py" does not count.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The entries of a folder, hidden ones left out, in name order.
std::vector<std::string> entries(const std::string &folder, std::string &whyNot)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        // The caller gets an empty list either way, so whyNot is what tells an unreadable folder
        // from an empty one.
        whyNot = std::strerror(errno);
        return names;
    }
    // Leaving out names that begin with '.' also drops "." and "..", so no entry points back at
    // the folder or its parent.
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir returns entries in no fixed order, so sorting keeps the reports in the same order on
    // every run.
    std::sort(names.begin(), names.end());
    return names;
}

bool isRegular(const std::string &path)
{
    struct stat info{};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A folder with its execute bit set is not a program here, because it must also be a regular file.
bool isExecutable(const std::string &path) { return isRegular(path) && ::access(path.c_str(), X_OK) == 0; }

// One file handed in on its own.
Submission ofFile(const std::string &name, const std::string &path)
{
    if (endsWith(name, ".c"))
        return {name, SubmissionKind::CSources, {path}, {}};
    if (endsWith(name, ".py"))
        return {name, SubmissionKind::Python, {path}, {}};
    // The extension wins over the execute bit, so an executable named "run.py" is still run as
    // Python.
    if (isExecutable(path))
        return {name, SubmissionKind::Executable, {path}, {}};
    return {name, SubmissionKind::Unrunnable, {}, "no es código C (.c), un programa de Python (.py) ni un ejecutable"};
}

// A subfolder: its C sources, else its one Python script (main.py among
// several), else its one executable.
Submission ofFolder(const std::string &name, const std::string &path)
{
    // An unreadable subfolder just lists nothing and ends with the last reason below.
    std::string ignored;
    std::vector<std::string> sources, scripts, programs;
    for (const std::string &entry : entries(path, ignored)) {
        const std::string file = path + "/" + entry;
        // Nested folders are not searched; only files directly inside the subfolder count.
        if (!isRegular(file))
            continue;
        if (endsWith(entry, ".c"))
            sources.push_back(file);
        else if (endsWith(entry, ".py"))
            scripts.push_back(file);
        else if (isExecutable(file))
            programs.push_back(file);
    }
    // Every .c file is taken together, even when scripts or executables sit beside them.
    if (!sources.empty())
        return {name, SubmissionKind::CSources, sources, {}};
    if (scripts.size() == 1)
        return {name, SubmissionKind::Python, scripts, {}};
    // With several scripts, main.py decides: main.py with util.py runs main.py, while a.py with
    // b.py is unrunnable.
    const auto main = std::find(scripts.begin(), scripts.end(), path + "/main.py");
    if (main != scripts.end())
        return {name, SubmissionKind::Python, {*main}, {}};
    if (!scripts.empty())
        return {name, SubmissionKind::Unrunnable, {}, "tiene varios programas de Python y ninguno se llama main.py"};
    if (programs.size() == 1)
        return {name, SubmissionKind::Executable, programs, {}};
    if (!programs.empty())
        return {name, SubmissionKind::Unrunnable, {}, "tiene varios ejecutables y ningún código fuente"};
    return {name, SubmissionKind::Unrunnable, {}, "no tiene código C (.c), ningún programa de Python (.py) ni un ejecutable"};
}

} // namespace

std::vector<Submission> findSubmissions(const std::string &folder, const std::string &skip, std::string &whyNot)
{
    std::vector<Submission> found;
    // The resolved root is what makes every path in Submission::files absolute.
    char *absolute = ::realpath(folder.c_str(), nullptr);
    if (!absolute) {
        whyNot = std::strerror(errno);
        return found;
    }
    const std::string root = absolute;
    std::free(absolute);
    struct stat skipped{};
    // A skip path that does not exist is not an error; nothing is skipped then.
    const bool skipping = !skip.empty() && ::stat(skip.c_str(), &skipped) == 0;
    for (const std::string &name : entries(root, whyNot)) {
        const std::string path = root + "/" + name;
        struct stat info{};
        // An entry that vanished or cannot be examined is dropped without a reason.
        if (::stat(path.c_str(), &info) != 0)
            continue;
        // Device and inode identify the skipped folder however its path was spelled, relative or
        // through a link.
        if (skipping && info.st_dev == skipped.st_dev && info.st_ino == skipped.st_ino)
            continue;
        found.push_back(S_ISDIR(info.st_mode) ? ofFolder(name, path) : ofFile(name, path));
    }
    return found;
}

} // namespace check
