// The seven segments as a lab wires them (a-g on D0-D6, the point on D7)
// and the characters they make: the ten digits and the hexadecimal letters
// in their usual forms (A, b, C, d, E, F), each as a student's program
// would write it, with the common variants of 7 and 9.
#pragma once

#include <cstdint>
#include <string>

namespace valmire::segments {

inline constexpr uint8_t kPoint = 0x80; // D7
inline constexpr uint8_t kSegmentsOnly = 0x7F;

// The character the segments a-g make ('0'-'9', 'A', 'b', 'C', 'd', 'E',
// 'F'), or 0 for a pattern that is none (the point is not looked at).
char characterOf(uint8_t pattern);

// The segments to light for a character of those, 0 for any other.
uint8_t patternOf(char character);

// The lit segments by name: "a, b, g", with "punto" last for the point.
std::string segmentNames(uint8_t pattern);

} // namespace valmire::segments
