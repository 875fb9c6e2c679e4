// Small text files of the kernel's (/proc, /sys), read whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace valmire {

// The file's text; empty when it cannot be read.
std::string readText(const std::filesystem::path &path);

// The folder's entries; those read before an error when the folder goes away
// or changes under us, as /proc's process folders do. Never throws.
std::vector<std::filesystem::directory_entry> folderEntries(const std::filesystem::path &folder);

} // namespace valmire
