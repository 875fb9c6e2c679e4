// The HD44780's character generator, ROM code A00 (the Japanese standard
// font every common 16x2 module carries): which character each code shows,
// as Unicode text, for the board to draw and a listener to hear. Codes 0x00
// to 0x0F show the eight characters a program defines in CGRAM (0x08-0x0F
// repeat 0x00-0x07); codes with no pattern in A00 show nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace valmire::hd44780 {

// Whether a code shows one of the eight characters defined in CGRAM.
constexpr bool isCustom(uint8_t code) { return code < 0x10; }
// Which of the eight (0-7) a custom code shows.
constexpr int customIndex(uint8_t code) { return code & 0x07; }

// What a code from 0x10 to 0xFF shows, in UTF-8: "A", "¥" (0x5C), "→"
// (0x7E), "ｱ" (0xB1), "ñ" (0xEE)... A space for codes with no pattern.
std::string_view romText(uint8_t code);

} // namespace valmire::hd44780
