// Real parallel ports by direct I/O instructions (ioperm, inb, outb): every
// register bit as the hardware has it, but only for root (CAP_SYS_RAWIO) on a
// kernel not in lockdown. Access is granted only for base..base+2 of each
// known port, so no other I/O address (such as the DMA controller at 0-2)
// can ever be touched.
#pragma once

#include "port_backend.h"

#include <vector>

namespace valmire {

class RawPort final : public PortBackend {
public:
    // Bases of the ports to drive (those the OS lists, or else the BIOS's).
    explicit RawPort(std::vector<uint16_t> bases);

    bool open(std::string &whyNot) override;
    void close() override;
    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint16_t segment, uint16_t offset) override;
    std::string describe() const override;

private:
    std::vector<uint16_t> bases_;   // asked for
    std::vector<uint16_t> granted_; // those ioperm allowed
};

// The bases raw access would use: the OS's ports, or else LPT1-3 from the
// BIOS data area (zeros left out).
std::vector<uint16_t> rawPortBases();

} // namespace valmire
