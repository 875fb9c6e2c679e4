// The PC BIOS data area (physical 0x400-0x4FF), read through /dev/mem. It
// records the bases of LPT1-3 at 0x408, 0x40A, 0x40C on a PC whose firmware
// runs the legacy BIOS (UEFI firmware without a compatibility module leaves
// them 0). Reading needs root, and a kernel not in lockdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace valmire {

// The word at segment:offset if it lies in the BIOS data area and can be
// read; otherwise nullopt, with the reason in whyNot.
std::optional<uint16_t> readBiosWord(uint16_t segment, uint16_t offset, std::string *whyNot = nullptr);

// The segment of the BIOS data area, and the offset in it of LPT n's base
// (n from 1 to 3): LPT1's is 0x40:0x08, physical 0x408.
inline constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t lptBaseOffset(int n) { return static_cast<uint16_t>(0x08 + 2 * (n - 1)); }

// Whether segment:offset names the word that records LPT1's base.
constexpr bool isLpt1BaseWord(uint16_t segment, uint16_t offset)
{
    return segment == kBiosDataSegment && offset == lptBaseOffset(1);
}

} // namespace valmire
