// A parallel port that exists only in memory and behaves like a real SPP
// port, so that the exercise can be done on a PC without one. Its BIOS data
// area records it as LPT1 and nothing else. While the lab board program runs
// for its base, the pins (and the data latch) are the board's; otherwise the
// port's own, with the plug the environment names. Any number of threads may
// use it at once.
#pragma once

#include "board_attachment.h"
#include "connector.h"
#include "port_backend.h"

namespace valmire {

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

    uint16_t base_;
    SimulatedPlug plug_;
    BoardAttachment board_; // the pins: the board's, or the port's own
};

} // namespace valmire
