// Real parallel ports by direct I/O instructions (ioperm, inb, outb): every
// register bit as the hardware has it, but only for root (CAP_SYS_RAWIO) on a
// kernel not in lockdown. Access is granted only for base..base+2 of each
// known port, so no other I/O address (such as the DMA controller at 0-2)
// can ever be touched; it is given back when the backend is destroyed.
#pragma once

#include "port_backend.h"

#include <vector>

namespace valmire {

class RawPort final : public PortBackend {
public:
    // Asks for direct access to the given bases (those the OS lists, or else
    // the BIOS's); those refused are left out, with the reasons in whyNot.
    RawPort(const std::vector<uint16_t> &bases, std::string &whyNot);
    ~RawPort() override;

    // Whether access to at least one port was granted.
    bool usable() const { return !granted_.empty(); }

    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint32_t physical) const override;
    std::string describe() const override;

private:
    bool granted(uint16_t address) const;

    std::vector<uint16_t> granted_; // bases ioperm allowed
};

// The bases raw access would use: the OS's ports, or else LPT1-3 from the
// BIOS data area (zeros left out).
std::vector<uint16_t> rawPortBases();

} // namespace valmire
