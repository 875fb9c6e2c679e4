// Numbers as the parts' notices say them, in Spanish: a decimal comma.
#pragma once

#include <cstdint>
#include <string>

namespace valmire {

// value with `decimals` digits after the comma: "45,0", "1,7".
std::string decimalText(double value, int decimals);
// A span in milliseconds with one decimal: 400 µs is "0,4".
std::string millisecondsText(int64_t ns);
// A span in microseconds with one decimal: 300 ns is "0,3".
std::string microsecondsText(int64_t ns);

} // namespace valmire
