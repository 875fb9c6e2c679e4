/*
 * Builds the simulated part for a plug, and says which plugs drive input pins. Plugs the connector
 * wires itself get a part that shows and drives nothing.
 */
#include "peripheral_catalog.h"

#include "character_lcd.h"
#include "multiplexed_digits.h"
#include "printer.h"
#include "seven_segment_digit.h"
#include "stepper_motor.h"

#include <cstdint>

namespace valmire {

namespace {

// Until a part is built for a plug: shows nothing, drives nothing.
class NoPart final : public Peripheral {
public:
    void pinsChanged(int64_t, uint32_t) override {}
    std::string spokenState(int64_t) const override { return "Sin pieza."; }
    // INT64_MIN: its empty drives() answer is steady from any time.
    int64_t steadyFrom() const override { return INT64_MIN; }
};

} // namespace

std::unique_ptr<Peripheral> makePeripheral(SimulatedPlug plug)
{
    switch (plug) {
    case SimulatedPlug::None:
    case SimulatedPlug::LedBoard:
    case SimulatedPlug::Loopback:
        break;
    case SimulatedPlug::SevenSegment:
        return std::make_unique<SevenSegmentDigit>();
    case SimulatedPlug::FourDigits:
        return std::make_unique<MultiplexedDigits>();
    case SimulatedPlug::CharacterLcd:
        return std::make_unique<CharacterLcd>();
    case SimulatedPlug::StepperMotor:
        return std::make_unique<StepperMotor>();
    case SimulatedPlug::Printer:
        return std::make_unique<Printer>();
    }
    // Reached for the plugs that break out of the switch above, and for any value no case names.
    return std::make_unique<NoPart>();
}

bool drivesInputs(SimulatedPlug plug)
{
    // True just for the LCD and printer plugs.
    return plug == SimulatedPlug::CharacterLcd || plug == SimulatedPlug::Printer;
}

} // namespace valmire
