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

// Physical address of LPT n's base (n from 1 to 3).
constexpr uint32_t lptBiosAddress(int n) { return 0x408u + 2u * static_cast<uint32_t>(n - 1); }

} // namespace valmire
