// Real parallel ports through Linux's ppdev driver (/dev/parportN): no root
// needed, only membership of the group that owns the device (lp on Debian).
// Each port is claimed exclusively once and held for the life of the backend.
//
// ppdev shows the control register only as the kernel's copy of bits 0-3;
// bit 5 (data direction) is set through PPDATADIR and reported from what
// was last set; bit 4 (interrupt enable) belongs to the kernel, which sets
// it while the port is claimed if the port has an interrupt line, and is
// reported from that.
#pragma once

#include "os_ports.h"
#include "port_backend.h"
#include "port_claim.h"

#include <vector>

namespace valmire {

class PpdevPort final : public PortBackend {
public:
    // Claims every port given; those that cannot be claimed are left out,
    // each with its reason in whyNot ("; "-separated).
    PpdevPort(const std::vector<OsPort> &ports, std::string &whyNot);

    // Whether at least one port was claimed.
    bool usable() const { return !claimed_.empty(); }

    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint32_t physical) const override;
    std::string describe() const override;

private:
    struct Claimed {
        OsPort port;
        PortClaim claim; // empty once the port is lost
        bool reverse = false; // data lines set as inputs
    };
    // The claimed port one of whose registers the address names, with the
    // register's offset.
    Claimed *claimedAt(uint16_t address, uint16_t &offset);
    // An ioctl failed: say so once and treat the port as absent from now on.
    void lose(Claimed &claimed, const char *request);

    std::vector<Claimed> claimed_;
};

} // namespace valmire
