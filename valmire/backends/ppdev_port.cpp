/*
 * Drives real ports through ppdev ioctls. The constructor claims each listed port, and each
 * register access looks up the claimed port whose three registers hold the address. A failed ioctl
 * releases that claim, so the port reads 0xFF from then on. Control reads are rebuilt from three
 * things: the kernel's pin bits, the direction last set through PPDATADIR, and an interrupt-enable
 * bit implied by an IRQ. The first claimed port stands as LPT1.
 */
#include "ppdev_port.h"

#include "bios_data_area.h"
#include "port_bits.h"
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace valmire {

namespace {

// The request that reads each register, by its offset.
struct ReadRequest {
    unsigned long request;
    const char *name;
};
// Indexed directly by the register offset claimedAt returns, so its order must match the offsets
// the assertion checks.
constexpr ReadRequest kReadRequests[] = {{PPRDATA, "PPRDATA"}, {PPRSTATUS, "PPRSTATUS"}, {PPRCONTROL, "PPRCONTROL"}};
static_assert(kDataOffset == 0 && kStatusOffset == 1 && kControlOffset == 2, "kReadRequests is indexed by offset");

} // namespace

PpdevPort::PpdevPort(const std::vector<OsPort> &ports, std::string &whyNot)
{
    whyNot.clear();
    // This is the only reason when nothing is listed. Otherwise one reason per refused port is
    // appended, so whyNot stays empty when all were claimed.
    if (ports.empty())
        whyNot = "the kernel lists no parallel port (no /proc/sys/dev/parport/parport*; modprobe parport_pc)";
    for (const OsPort &port : ports) {
        std::string why;
        if (PortClaim claim = PortClaim::take(port, why))
            claimed_.push_back({port, std::move(claim)});
        else
            whyNot += (whyNot.empty() ? "" : "; ") + why;
    }
}

PpdevPort::Claimed *PpdevPort::claimedAt(uint16_t address, uint16_t &offset)
{
    for (Claimed &claimed : claimed_) {
        const auto found = registerOffset(claimed.port.base, address);
        // A lost port's empty claim makes the search go on to the next port. With no match the
        // caller gets nullptr and reads the empty bus.
        if (found && claimed.claim) {
            offset = *found;
            return &claimed;
        }
    }
    return nullptr;
}

void PpdevPort::lose(Claimed &claimed, const char *request)
{
    warn(std::string(request) + " on " + claimed.port.device + " failed: " + std::strerror(errno)
         + "; the port is treated as absent from now on");
    // The entry stays in claimed_, so describe() still names the port and biosWord still gives its
    // base.
    claimed.claim.release(); // no register answers there any more
}

uint8_t PpdevPort::readRegister(uint16_t address)
{
    uint16_t offset = 0;
    Claimed *claimed = claimedAt(address, offset);
    if (!claimed)
        return kEmptyBus;
    const ReadRequest &read = kReadRequests[offset];
    unsigned char value = 0;
    if (::ioctl(claimed->claim.fd(), read.request, &value) != 0) {
        lose(*claimed, read.name);
        return kEmptyBus;
    }
    if (offset != kControlOffset)
        return value; // data and status are the registers themselves
    return static_cast<uint8_t>((value & control::kPinMask) | (claimed->reverse ? control::kDirection : 0)
                                | (claimed->port.irq >= 0 ? control::kIrqEnable : 0) | control::kUnusedHigh);
}

void PpdevPort::writeRegister(uint16_t address, uint8_t value)
{
    uint16_t offset = 0;
    Claimed *claimed = claimedAt(address, offset);
    // Status is read-only, so a write to it is dropped like one to an address no port answers.
    if (!claimed || offset == kStatusOffset)
        return;
    const int fd = claimed->claim.fd();
    if (offset == kDataOffset) {
        unsigned char data = value;
        if (::ioctl(fd, PPWDATA, &data) != 0)
            lose(*claimed, "PPWDATA");
        return;
    }
    // Bits 0-3 go to the pins; bit 5 written through PPWCONTROL would turn
    // the data lines around for good, so it goes through PPDATADIR.
    unsigned char lines = value & control::kPinMask;
    int reverse = (value & control::kDirection) ? 1 : 0;
    // If PPWCONTROL fails, PPDATADIR is not tried and reverse keeps the last direction that took
    // effect, which is what control reads report.
    if (::ioctl(fd, PPWCONTROL, &lines) != 0)
        lose(*claimed, "PPWCONTROL");
    else if (::ioctl(fd, PPDATADIR, &reverse) != 0)
        lose(*claimed, "PPDATADIR");
    else
        claimed->reverse = reverse != 0;
}

uint16_t PpdevPort::biosWord(uint32_t physical) const
{
    // LPT1 is the first port driven here, as the kernel lists it.
    return realBiosWord(physical, claimed_.empty() ? 0 : claimed_.front().port.base);
}

std::string PpdevPort::describe() const
{
    std::string text = "ppdev";
    const char *separator = " ";
    for (const Claimed &claimed : claimed_) {
        char line[64];
        std::snprintf(line, sizeof line, "%s%s at 0x%X", separator, claimed.port.device.c_str(), claimed.port.base);
        text += line;
        separator = ", ";
    }
    return text;
}

} // namespace valmire
