// Real parallel ports by direct I/O instructions (ioperm, inb, outb): every
// register bit as the hardware has it, but only for root (CAP_SYS_RAWIO) on a
// kernel not in lockdown. Access is granted only for base..base+2 of each
// known port, so no other I/O address (such as the DMA controller at 0-2)
// can ever be touched; it is given back when the backend is destroyed.
//
// A port the kernel lists is driven only while it is held through a ppdev
// claim, as the ppdev backend holds it, so that the printer driver lp or
// another program never shares it; without ppdev loaded, only while no
// kernel driver is registered on it. Where the kernel lists no port at all,
// the ports are those the BIOS recorded.
#pragma once

#include "port_backend.h"
#include "port_claim.h"

#include <vector>

namespace valmire {

class RawPort final : public PortBackend {
public:
    // Asks for every port the kernel lists, or else LPT1-3 as the BIOS
    // recorded them; those refused are left out, with the reasons in whyNot.
    explicit RawPort(std::string &whyNot);
    ~RawPort() override;

    // Whether at least one port can be driven.
    bool usable() const { return !granted_.empty(); }

    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint32_t physical) const override;
    std::string describe() const override;

private:
    struct Granted {
        uint16_t base;
        PortClaim claim; // empty where the kernel does not know the port, or ppdev is not loaded
    };
    // ioperm for base..base+2; false with the reason added to whyNot.
    static bool allowIo(uint16_t base, std::string &whyNot);
    void grantKernelPorts(std::string &whyNot);
    void grantBiosPorts(std::string &whyNot);
    bool granted(uint16_t address) const;

    std::vector<Granted> granted_;
};

} // namespace valmire
