#include "simulated_port.h"

#include "bios_data_area.h"
#include "port_bits.h"

#include <cstdio>

namespace valmire {

namespace {
// The pin level of one signal (in its own bit position) as another bit.
constexpr uint8_t route(bool high, uint8_t toBit) { return high ? toBit : 0; }
} // namespace

SimulatedPort::SimulatedPort(uint16_t base, SimulatedPlug plug) : base_(base), plug_(plug) {}

bool SimulatedPort::isRegister(uint16_t address, uint16_t offset) const
{
    return address == static_cast<uint16_t>(base_ + offset);
}

uint8_t SimulatedPort::statusPinLevels() const
{
    if (plug_ == SimulatedPlug::None)
        return status::kPinMask; // pulled high

    const uint8_t outPins = controlToPins(control_);
    const bool d0 = (dataLatch_ & 0x01) != 0;
    return route(outPins & control::kStrobe, status::kSelect)     // pin 1  -> 13
         | route(d0, status::kError)                              // pin 2  -> 15
         | route(outPins & control::kInit, status::kAck)          // pin 16 -> 10
         | route(outPins & control::kSelectIn, status::kBusy)     // pin 17 -> 11
         | route(outPins & control::kAutoFeed, status::kPaperEnd); // pin 14 -> 12
}

uint8_t SimulatedPort::readRegister(uint16_t address)
{
    if (isRegister(address, kDataOffset)) {
        // With the direction bit set the data lines are inputs; nothing
        // drives them (the loopback plug leaves pins 3-9 open).
        return (control_ & control::kDirection) ? kEmptyBus : dataLatch_;
    }
    if (isRegister(address, kStatusOffset))
        return pinsToStatus(statusPinLevels());
    if (isRegister(address, kControlOffset))
        return control_ | control::kUnusedHigh;
    return kEmptyBus;
}

void SimulatedPort::writeRegister(uint16_t address, uint8_t value)
{
    if (isRegister(address, kDataOffset))
        dataLatch_ = value;
    else if (isRegister(address, kControlOffset))
        control_ = value & control::kWritable;
    // The status register is read-only; other addresses have nothing behind them.
}

uint16_t SimulatedPort::biosWord(uint32_t physical) const
{
    return physical == kLpt1BaseWord ? base_ : 0;
}

std::string SimulatedPort::describe() const
{
    char line[160];
    std::snprintf(line, sizeof line, "simulated parallel port at 0x%X%s", base_,
                  plug_ == SimulatedPlug::Loopback ? " with a loopback plug" : "");
    return line;
}

} // namespace valmire
