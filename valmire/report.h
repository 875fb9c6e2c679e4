// The library's one way of speaking: a line on stderr, never stdout (the
// program's output is its own).
#pragma once

#include <string>

namespace valmire {

// Writes "VALMIRE: line".
void warn(const std::string &line);

} // namespace valmire
