// Numbers and times as the report writes them, in Spanish: a decimal comma,
// no needless zeros ("212 ms", "0,5 µs", "1,25 s").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace check {

// value with at most `decimals` decimals, the trailing zeros dropped.
std::string number(double value, int decimals = 3);
// A span in the unit that reads best: "0,8 µs", "212 ms", "1,5 s".
std::string span(int64_t ns);
// In a fixed unit.
std::string milliseconds(int64_t ns);
std::string microseconds(int64_t ns);
// Outside text for the report: in «», control characters escaped, cut after `most` characters.
std::string quotedText(const std::string &text, std::size_t most = 80);

} // namespace check
