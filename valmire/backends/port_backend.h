// What the exported functions need from a way of reaching the port. Each
// backend (the simulated port, ppdev, direct I/O, no port at all) is a peer
// behind this interface; the exported C functions never know which one they
// talk to. A backend is ready once built and releases what it holds when
// destroyed.
#pragma once

#include <cstdint>
#include <string>

namespace valmire {

class PortBackend {
public:
    PortBackend() = default;
    PortBackend(const PortBackend &) = delete;
    PortBackend &operator=(const PortBackend &) = delete;
    virtual ~PortBackend() = default;

    // One byte from / to the register at an I/O address. Addresses that are
    // no register of the port read 0xFF (an empty bus) and ignore writes.
    virtual uint8_t readRegister(uint16_t address) = 0;
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;

    // The word at a physical address of the BIOS data area (LPT1's base at
    // 0x408), 0 where nothing is recorded. Taking the physical address means
    // every real-mode name of a word (0x40:0x08, 0:0x408...) gives one answer.
    virtual uint16_t biosWord(uint32_t physical) const = 0;

    // Which port this is, for the line on stderr that says what is used.
    virtual std::string describe() const = 0;
};

} // namespace valmire
