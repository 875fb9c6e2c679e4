#include "peripheral_catalog.h"

#include "multiplexed_digits.h"
#include "seven_segment_digit.h"

namespace valmire {

namespace {

// Until a part is built for a plug: shows nothing, drives nothing.
class NoPart final : public Peripheral {
public:
    void pinsChanged(int64_t, uint32_t) override {}
    std::string spokenState(int64_t) const override { return "Sin pieza."; }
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
    case SimulatedPlug::StepperMotor:
    case SimulatedPlug::Printer:
        break;
    }
    return std::make_unique<NoPart>();
}

bool drivesInputs(SimulatedPlug plug)
{
    return plug == SimulatedPlug::CharacterLcd || plug == SimulatedPlug::Printer;
}

} // namespace valmire
