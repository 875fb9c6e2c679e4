// The library's one way of speaking: a line on stderr, never stdout (the
// program's output is its own).
#pragma once

#include <string>
#include <string_view>

namespace valmire {

// Writes "VALMIRE: line".
void warn(const std::string &line);

// What a system call's error number means, for a line; running out of
// descriptors is named as such, so that a line does not blame a file or a
// peer for the process's own limit.
std::string errorText(int error);

// Outside text safe to put in a line: every byte that is not printable
// ASCII (and " and \) escaped as \xNN, \" or \\.
std::string escaped(std::string_view text);

// A setting's value for a line: escaped, in double quotes, and cut after
// kQuotedLength bytes with the full length noted.
inline constexpr std::size_t kQuotedLength = 64;
std::string quoted(std::string_view text);

} // namespace valmire
