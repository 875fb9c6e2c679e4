#include "connector.h"

namespace valmire {

namespace {
// The level of one signal as another bit.
constexpr uint8_t route(bool high, uint8_t toBit) { return high ? toBit : 0; }
} // namespace

uint8_t dataPinLevels(const ConnectorState &state)
{
    if (!(state.control & control::kDirection))
        return state.dataLatch;
    // Inputs: only the lab board's switches drive them (the loopback plug
    // uses pin 2 as an output and leaves pins 3-9 open).
    return state.plug == SimulatedPlug::LedBoard ? state.dataSwitches : 0xFF;
}

uint8_t statusPinLevels(const ConnectorState &state)
{
    switch (state.plug) {
    case SimulatedPlug::None:
        return status::kPinMask; // pulled high
    case SimulatedPlug::LedBoard:
        return state.statusSwitches & status::kPinMask;
    case SimulatedPlug::Loopback:
        break;
    }
    const uint8_t outPins = controlToPins(state.control);
    const bool d0 = (dataPinLevels(state) & 0x01) != 0;
    return route(outPins & control::kStrobe, status::kSelect)     // pin 1  -> 13
         | route(d0, status::kError)                              // pin 2  -> 15
         | route(outPins & control::kInit, status::kAck)          // pin 16 -> 10
         | route(outPins & control::kSelectIn, status::kBusy)     // pin 17 -> 11
         | route(outPins & control::kAutoFeed, status::kPaperEnd); // pin 14 -> 12
}

} // namespace valmire
