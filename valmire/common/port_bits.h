// Register bits and connector pins of a PC parallel port (SPP), named once,
// in the library's public header (valmire.h) that students' programs use
// too; here for the library's own code.
//
// Every signal whose level at the pin is the inverse of its register bit is
// marked there and nowhere else: the rest of the code converts between bits
// and pin levels only through controlToPins() and pinsToStatus().
#pragma once

#include "valmire.h"

#include <cstdint>
#include <optional>

namespace valmire {

// Register offsets from the port's base address.
inline constexpr uint16_t kDataOffset = VALMIRE_DATA_OFFSET;
inline constexpr uint16_t kStatusOffset = VALMIRE_STATUS_OFFSET;
inline constexpr uint16_t kControlOffset = VALMIRE_CONTROL_OFFSET;

// What an address with no register behind it reads: nothing drives the bus.
inline constexpr uint8_t kEmptyBus = 0xFF;

// Which register of the port at `base` an I/O address names, as its offset;
// nullopt when it names none. Addresses do not wrap past 0xFFFF.
constexpr std::optional<uint16_t> registerOffset(uint16_t base, uint16_t address)
{
    if (address < base || address - base > kControlOffset)
        return std::nullopt;
    return static_cast<uint16_t>(address - base);
}

// Control register (base + 2).
namespace control {
inline constexpr uint8_t kStrobe = VALMIRE_CONTROL_STROBE;       // pin 1  /STROBE
inline constexpr uint8_t kAutoFeed = VALMIRE_CONTROL_AUTOFD;     // pin 14 /AUTOFD
inline constexpr uint8_t kInit = VALMIRE_CONTROL_INIT;           // pin 16 /INIT
inline constexpr uint8_t kSelectIn = VALMIRE_CONTROL_SELECT_IN;  // pin 17 /SELECT IN
inline constexpr uint8_t kIrqEnable = VALMIRE_CONTROL_IRQ_ENABLE; // no pin
inline constexpr uint8_t kDirection = VALMIRE_CONTROL_DIRECTION; // data lines as inputs when set
inline constexpr uint8_t kWritable = 0x3F;  // bits 6 and 7 do not exist and read 1
inline constexpr uint8_t kUnusedHigh = 0xC0;
// The output pins whose level is the inverse of their bit.
inline constexpr uint8_t kInvertedAtPins = VALMIRE_CONTROL_INVERTED;
inline constexpr uint8_t kPinMask = kStrobe | kAutoFeed | kInit | kSelectIn;
} // namespace control

// Status register (base + 1).
namespace status {
inline constexpr uint8_t kReserved = 0x07;  // bits 0-2 read 1
inline constexpr uint8_t kError = VALMIRE_STATUS_ERROR;        // pin 15 /ERROR
inline constexpr uint8_t kSelect = VALMIRE_STATUS_SELECT;      // pin 13 SELECT
inline constexpr uint8_t kPaperEnd = VALMIRE_STATUS_PAPER_END; // pin 12 PE
inline constexpr uint8_t kAck = VALMIRE_STATUS_ACK;            // pin 10 /ACK
inline constexpr uint8_t kBusy = VALMIRE_STATUS_BUSY;          // pin 11 BUSY
inline constexpr uint8_t kInvertedFromPins = VALMIRE_STATUS_INVERTED;
inline constexpr uint8_t kPinMask = kError | kSelect | kPaperEnd | kAck | kBusy;
} // namespace status

// Levels (1 = high) of the four control output pins, in control-bit positions.
constexpr uint8_t controlToPins(uint8_t controlRegister)
{
    return static_cast<uint8_t>((controlRegister ^ control::kInvertedAtPins) & control::kPinMask);
}

// Status register value for the given levels of the five status input pins,
// given in status-bit positions.
constexpr uint8_t pinsToStatus(uint8_t pinLevels)
{
    return static_cast<uint8_t>(((pinLevels & status::kPinMask) ^ status::kInvertedFromPins)
                                | status::kReserved);
}

} // namespace valmire
