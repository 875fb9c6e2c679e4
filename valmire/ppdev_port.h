// Real parallel ports through Linux's ppdev driver (/dev/parportN): no root
// needed, only membership of the group that owns the device (lp on Debian).
// Each port is claimed exclusively once and held for the life of the process.
//
// ppdev shows the control register only as the kernel's copy of bits 0-3;
// bit 5 (data direction) is set through PPDATADIR and reported from what
// was last set; bit 4 (interrupt enable) belongs to the kernel, which sets
// it while the port is claimed if the port has an interrupt line, and is
// reported from that.
#pragma once

#include "os_ports.h"
#include "port_backend.h"

#include <vector>

namespace valmire {

// Opens and claims one port; the open descriptor, or -1 with the reason in
// one line (no device, permission and the group to join, lp holding it...).
int claimPort(const OsPort &port, std::string &whyNot);
// Releases and closes what claimPort() returned.
void releasePort(int fd);

class PpdevPort final : public PortBackend {
public:
    explicit PpdevPort(std::vector<OsPort> ports);
    ~PpdevPort() override;

    // Claims every port given; usable when at least one could be claimed.
    bool open(std::string &whyNot) override;
    void close() override;
    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint16_t segment, uint16_t offset) override;
    std::string describe() const override;

private:
    struct Claimed {
        OsPort port;
        int fd;
        bool reverse; // data lines set as inputs
    };
    Claimed *claimedAt(uint16_t address, uint16_t &offset);
    // An ioctl failed: say so once and treat the port as absent from now on.
    void lose(Claimed &claimed, const char *what);

    std::vector<OsPort> ports_;
    std::vector<Claimed> claimed_;
    std::vector<uint16_t> bases_; // claimed_[i]'s base, 0 once lost
};

} // namespace valmire
