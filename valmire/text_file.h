// Small text files of the kernel's (/proc, /sys), read whole.
#pragma once

#include <filesystem>
#include <string>

namespace valmire {

// The file's text; empty when it cannot be read.
std::string readText(const std::filesystem::path &path);

} // namespace valmire
