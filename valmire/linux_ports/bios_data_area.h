// The PC BIOS data area (physical 0x400-0x4FF), read through /dev/mem. It
// records the bases of LPT1-3 at 0x408, 0x40A, 0x40C on a PC whose firmware
// runs the legacy BIOS (UEFI firmware without a compatibility module leaves
// them 0). Reading needs root, and a kernel not in lockdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace valmire {

// The physical address a real-mode segment:offset names (segment * 16 +
// offset), so that 0x40:0x08, 0:0x408 and 0x20:0x208 are one word.
constexpr uint32_t realModeAddress(uint16_t segment, uint16_t offset)
{
    return static_cast<uint32_t>(segment) * 16u + offset;
}

// Where LPT n's base is recorded (n from 1 to 3): LPT1's at 0x40:0x08.
constexpr uint32_t lptBaseWord(int n) { return 0x408u + 2u * static_cast<uint32_t>(n - 1); }
inline constexpr uint32_t kLpt1BaseWord = lptBaseWord(1);

// The word at a physical address if it lies in the BIOS data area and can be
// read; otherwise nullopt, with the reason in whyNot.
std::optional<uint16_t> readBiosWord(uint32_t physical, std::string *whyNot = nullptr);

// The BIOS data area as a real port shows it: LPT1's word is the base of the
// first port driven (0 when none), every other word the machine's own where
// /dev/mem can be read, else 0.
uint16_t realBiosWord(uint32_t physical, uint16_t lpt1Base);

} // namespace valmire
