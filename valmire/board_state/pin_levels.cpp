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

uint32_t capturedLevelWord(const ConnectorState &state)
{
    return pinLevelWord(state) | (state.control & control::kDirection ? kDataInputsFlag : 0);
}

uint32_t levelsWithPart(uint32_t captured, SimulatedPlug plug, uint32_t drivenMask, uint32_t drivenLevels)
{
    // The port and connector as the record left them, rebuilt: the same
    // wiring then gives the inputs.
    ConnectorState state;
    state.plug = plug;
    state.dataLatch = static_cast<uint8_t>(captured >> 1);
    const struct {
        uint8_t bit;
        int pin;
    } outputs[] = {{control::kStrobe, 1}, {control::kAutoFeed, 14}, {control::kInit, 16}, {control::kSelectIn, 17}};
    uint8_t controlPins = 0;
    for (const auto &pin : outputs)
        if (captured & pinBit(pin.pin))
            controlPins |= pin.bit;
    state.control = static_cast<uint8_t>((controlPins ^ control::kInvertedAtPins) & control::kPinMask);
    if (captured & kDataInputsFlag)
        state.control |= control::kDirection;
    state.drivenMask = drivenMask;
    state.drivenLevels = drivenLevels;
    return pinLevelWord(state);
}

} // namespace valmire
