// Every signal pin's level in one word, as the logic trace records it:
// bit (n - 1) is pin n, 1 = high. Pins 1 to 17 carry signals; 18 to 25 are
// ground and never set.
#pragma once

#include "connector.h"

#include <cstdint>

namespace valmire {

inline constexpr int kSignalPins = 17;
inline constexpr uint32_t kSignalPinMask = (1u << kSignalPins) - 1;

constexpr uint32_t pinBit(int number) { return 1u << (number - 1); }

// The levels of pins 1 to 17 for this state of the port and connector.
uint32_t pinLevelWord(const ConnectorState &state);

// Not a pin: set in a capture record's levels while control bit 5 makes the
// data pins inputs, so that a reader can tell a latch of 0xFF from inputs
// nothing drives, and put a part's drive on them as the connector does.
inline constexpr uint32_t kDataInputsFlag = 1u << 31;

// What a write records in the capture ring: pinLevelWord and the flag.
uint32_t capturedLevelWord(const ConnectorState &state);

// The pins' levels a capture record stands for with a part plugged in that
// drives drivenMask at drivenLevels: the record's outputs, and the inputs
// as the connector wires a part (driven, or pulled high).
uint32_t levelsWithPart(uint32_t captured, uint32_t drivenMask, uint32_t drivenLevels);

} // namespace valmire
