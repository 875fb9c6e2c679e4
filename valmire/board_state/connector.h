// What is plugged into the port's 25-pin connector, and the levels that gives
// the input pins. Shared by the simulated port and the lab board program, so
// that both wire the pins the same way.
#pragma once

#include "port_bits.h"

#include <cstdint>

namespace valmire {

// What is plugged into the connector (stored as a byte in the board file).
enum class SimulatedPlug : uint8_t {
    None = 0,     // nothing attached: every input pin pulled high
    LedBoard = 1, // the lab board: LEDs on the outputs, switches on the inputs
    Loopback = 2, // the standard PC loopback plug (1-13, 2-15, 16-10, 17-11, 14-12)
    // The parts a lab wires to the port (valmire/peripherals): the board
    // simulates them from the capture of the pins' levels.
    SevenSegment = 3, // one common-cathode digit: segments a-g on D0-D6, the point on D7
    FourDigits = 4,   // four multiplexed digits: segments on D0-D7, each digit enabled by a control pin
    CharacterLcd = 5, // a 16x2 character LCD (HD44780): D0-D7, E on /STROBE, R/W on /AUTOFD, RS on /INIT
    StepperMotor = 6, // a unipolar stepper motor with its driver board on D0-D3
    Printer = 7,      // a printer on the handshake: /STROBE in; BUSY, /ACK, PE, SELECT and /ERROR out
};
inline constexpr uint8_t kLastPlug = static_cast<uint8_t>(SimulatedPlug::Printer);

// A plug byte read from outside; anything unknown counts as nothing attached.
constexpr SimulatedPlug plugFromByte(uint8_t byte)
{
    return byte <= kLastPlug ? static_cast<SimulatedPlug>(byte) : SimulatedPlug::None;
}

// Everything that decides the pin levels, as plain values.
struct ConnectorState {
    uint8_t dataLatch = 0x00;
    uint8_t control = 0xCC; // /INIT and /SELECT IN high, as after a reset
    SimulatedPlug plug = SimulatedPlug::None;
    uint8_t statusSwitches = status::kPinMask; // lab board: input pin levels, status-bit positions
    uint8_t dataSwitches = 0xFF;               // lab board: data pin levels while they are inputs
    uint8_t panelSwitches = 0;                 // a part's own switches (bit 0: the printer's paper out)
    // The input pins a part drives now, as pin-level words (bit n - 1 is pin n).
    uint32_t drivenMask = 0;
    uint32_t drivenLevels = 0;
};

// Whether the plug is one of the parts the board simulates.
constexpr bool isPeripheral(SimulatedPlug plug) { return static_cast<uint8_t>(plug) > static_cast<uint8_t>(SimulatedPlug::Loopback); }

// Levels (1 = high) of data pins 2-9 (D0-D7): the latch, except while control
// bit 5 makes them inputs, when whatever is plugged in drives them (pulled
// high when nothing does).
uint8_t dataPinLevels(const ConnectorState &state);

// Levels of the five status input pins, in status-bit positions.
uint8_t statusPinLevels(const ConnectorState &state);

// One loopback link: the output pin and the input pin it drives.
struct LoopbackLink {
    int fromPin;
    int toPin;
};
inline constexpr LoopbackLink kLoopbackLinks[] = {{1, 13}, {2, 15}, {16, 10}, {17, 11}, {14, 12}};

} // namespace valmire
