// The three register addresses of one parallel port, and the hexadecimal
// text in which every address and register value is shown.
#pragma once

#include <QString>

#include <cstdint>

// The BIOS data area word that records LPT1's base: segment 0x40, offset 0x08.
inline constexpr int16_t kBiosDataSegment = 64;
inline constexpr int16_t kLpt1BaseOffset = 8;

inline constexpr int kStatusRegisterOffset = 1;
inline constexpr int kControlRegisterOffset = 2;

// base + offset in 16-bit two's complement: near the top of the signed range
// the sum wraps to the true I/O address (0x7FFF + 1 is 0x8000, i.e. -32768).
int16_t registerAddress(int16_t base, int offset);

// Upper-case hex without prefix or leading zeros; negative values as the
// four digits of their 16-bit two's complement.
QString HexText(int16_t value);
