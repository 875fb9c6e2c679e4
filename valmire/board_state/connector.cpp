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
    // Inputs: the lab board's switches drive them, or a part (an LCD being
    // read); the loopback plug uses pin 2 as an output and leaves pins 3-9
    // open, pulled high as every pin nothing drives.
    if (state.plug == SimulatedPlug::LedBoard)
        return state.dataSwitches;
    const auto driven = static_cast<uint8_t>(state.drivenMask >> 1);
    return static_cast<uint8_t>((0xFF & ~driven) | (static_cast<uint8_t>(state.drivenLevels >> 1) & driven));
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
    default: {
        // A part: the status pins it drives, the others pulled high.
        const struct {
            int pin;
            uint8_t bit;
        } inputs[] = {{10, status::kAck}, {11, status::kBusy}, {12, status::kPaperEnd}, {13, status::kSelect}, {15, status::kError}};
        uint8_t levels = status::kPinMask;
        for (const auto &input : inputs) {
            const uint32_t pin = 1u << (input.pin - 1);
            if ((state.drivenMask & pin) && !(state.drivenLevels & pin))
                levels &= static_cast<uint8_t>(~input.bit);
        }
        return levels;
    }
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
