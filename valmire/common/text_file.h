// Small text files of the kernel's (/proc, /sys), read whole.
#pragma once

#include <string>
#include <vector>

namespace valmire {

// The file's text; empty when it cannot be read.
std::string readText(const std::string &path);

// The names in the folder, "." and ".." left out; those read before an error
// when the folder goes away or changes under us, as /proc's process folders
// do. None when it cannot be read. Never throws. (Read with the C library,
// cheaper than std::filesystem in every program's first call, which lists
// the ports' folder.)
std::vector<std::string> folderNames(const std::string &folder);

// Whether path names a folder, following symbolic links.
bool isFolder(const std::string &path);

// Where a symbolic link points; empty when path is none or cannot be read.
std::string linkTarget(const std::string &path);

} // namespace valmire
