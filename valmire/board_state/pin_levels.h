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

} // namespace valmire
