// A parallel port that exists only in memory and behaves like a real SPP
// port, so that the exercise can be done on a PC without one. Its BIOS data
// area records it as LPT1 and nothing else.
#pragma once

#include "port_backend.h"

namespace valmire {

// What is plugged into the simulated connector.
enum class SimulatedPlug {
    None,     // nothing attached: every input pin pulled high
    Loopback, // the standard PC loopback plug (1-13, 2-15, 16-10, 17-11, 14-12)
};

class SimulatedPort final : public PortBackend {
public:
    SimulatedPort(uint16_t base, SimulatedPlug plug);

    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint32_t physical) const override;
    std::string describe() const override;

private:
    // Which register an address names, if any.
    bool isRegister(uint16_t address, uint16_t offset) const;
    // Levels of the status input pins, in status-bit positions.
    uint8_t statusPinLevels() const;

    uint16_t base_;
    SimulatedPlug plug_;
    uint8_t dataLatch_ = 0x00;
    uint8_t control_ = 0xCC; // /INIT and /SELECT IN high, as after a reset
};

} // namespace valmire
