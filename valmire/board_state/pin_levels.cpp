#include "pin_levels.h"

#include "port_bits.h"

namespace valmire {

uint32_t pinLevelWord(const ConnectorState &state)
{
    const uint8_t controlPins = controlToPins(state.control);
    const uint8_t statusPins = statusPinLevels(state);
    uint32_t word = static_cast<uint32_t>(dataPinLevels(state)) << 1; // D0-D7 on pins 2-9
    const struct {
        uint8_t levels;
        uint8_t bit;
        int pin;
    } single[] = {
        {controlPins, control::kStrobe, 1},    {controlPins, control::kAutoFeed, 14},
        {controlPins, control::kInit, 16},     {controlPins, control::kSelectIn, 17},
        {statusPins, status::kAck, 10},        {statusPins, status::kBusy, 11},
        {statusPins, status::kPaperEnd, 12},   {statusPins, status::kSelect, 13},
        {statusPins, status::kError, 15},
    };
    for (const auto &pin : single)
        if (pin.levels & pin.bit)
            word |= pinBit(pin.pin);
    return word;
}

} // namespace valmire
