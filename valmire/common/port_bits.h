// Register bits and connector pins of a PC parallel port (SPP), named once.
//
// Every signal whose level at the pin is the inverse of its register bit is
// marked here and nowhere else: the rest of the code converts between bits
// and pin levels only through controlToPins() and pinsToStatus().
#pragma once

#include <cstdint>
#include <optional>

namespace valmire {

// Register offsets from the port's base address.
inline constexpr uint16_t kDataOffset = 0;
inline constexpr uint16_t kStatusOffset = 1;
inline constexpr uint16_t kControlOffset = 2;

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
inline constexpr uint8_t kStrobe = 0x01;    // bit 0, pin 1  /STROBE, inverted at the pin
inline constexpr uint8_t kAutoFeed = 0x02;  // bit 1, pin 14 /AUTOFD, inverted at the pin
inline constexpr uint8_t kInit = 0x04;      // bit 2, pin 16 /INIT, NOT inverted
inline constexpr uint8_t kSelectIn = 0x08;  // bit 3, pin 17 /SELECT IN, inverted at the pin
inline constexpr uint8_t kIrqEnable = 0x10; // bit 4, no pin
inline constexpr uint8_t kDirection = 0x20; // bit 5, data lines as inputs when set
inline constexpr uint8_t kWritable = 0x3F;  // bits 6 and 7 do not exist and read 1
inline constexpr uint8_t kUnusedHigh = 0xC0;
// The output pins whose level is the inverse of their bit.
inline constexpr uint8_t kInvertedAtPins = kStrobe | kAutoFeed | kSelectIn;
inline constexpr uint8_t kPinMask = kStrobe | kAutoFeed | kInit | kSelectIn;
} // namespace control

// Status register (base + 1).
namespace status {
inline constexpr uint8_t kReserved = 0x07;  // bits 0-2 read 1
inline constexpr uint8_t kError = 0x08;     // bit 3, pin 15 /ERROR
inline constexpr uint8_t kSelect = 0x10;    // bit 4, pin 13 SELECT
inline constexpr uint8_t kPaperEnd = 0x20;  // bit 5, pin 12 PE
inline constexpr uint8_t kAck = 0x40;       // bit 6, pin 10 /ACK
inline constexpr uint8_t kBusy = 0x80;      // bit 7, pin 11 BUSY, inverted in the register
inline constexpr uint8_t kInvertedFromPins = kBusy;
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
