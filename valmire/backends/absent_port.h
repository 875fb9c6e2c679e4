// No parallel port at all: what a PC without one shows, and what a real port
// that was asked for but cannot be used becomes. Every address reads an empty
// bus, writes go nowhere, and the BIOS data area records nothing.
#pragma once

#include "port_backend.h"
#include "port_bits.h"

namespace valmire {

class AbsentPort final : public PortBackend {
public:
    // What to call it in the line that says which port is used.
    explicit AbsentPort(std::string description) : description_(std::move(description)) {}

    uint8_t readRegister(uint16_t) override { return kEmptyBus; }
    void writeRegister(uint16_t, uint8_t) override {}
    uint16_t biosWord(uint32_t) const override { return 0; }
    std::string describe() const override { return description_; }

private:
    std::string description_;
};

} // namespace valmire
