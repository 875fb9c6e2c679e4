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

uint32_t levelsWithPart(uint32_t captured, uint32_t drivenMask, uint32_t drivenLevels)
{
    // As connector.cpp wires a part: the five status pins, and the data
    // pins while they are inputs, at the part's levels where it drives them
    // and pulled high where it does not. Bit operations: the trace's
    // recorder does this for every record.
    constexpr uint32_t kStatusInputs = pinBit(10) | pinBit(11) | pinBit(12) | pinBit(13) | pinBit(15);
    constexpr uint32_t kDataPins = 0xFFu << 1;
    const uint32_t inputs = kStatusInputs | (captured & kDataInputsFlag ? kDataPins : 0);
    const uint32_t driven = drivenMask & inputs;
    return (captured & kSignalPinMask & ~inputs) | (inputs & ~driven) | (drivenLevels & driven);
}

} // namespace valmire
