// What the exported functions need from a way of reaching the port.
// Each backend (the simulated port, later real hardware) is a peer behind
// this interface; the exported C functions never know which one they talk to.
#pragma once

#include <cstdint>
#include <string>

namespace valmire {

class PortBackend {
public:
    virtual ~PortBackend() = default;

    // Prepares the backend; false with a reason (English, for stderr) when
    // the port cannot be used.
    virtual bool open(std::string &whyNot) = 0;
    virtual void close() = 0;

    // One byte from / to the register at an I/O address. Addresses that are
    // no register of the port read 0xFF (an empty bus) and ignore writes.
    virtual uint8_t readRegister(uint16_t address) = 0;
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;

    // The word the BIOS data area holds at segment:offset (LPT1's base at
    // 0x40:0x08), 0 where nothing is recorded.
    virtual uint16_t biosWord(uint16_t segment, uint16_t offset) = 0;

    // One line for stderr: which port this is and why it was chosen.
    virtual std::string describe() const = 0;
};

} // namespace valmire
