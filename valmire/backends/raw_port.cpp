/*
 * Grants this process ioperm access to three I/O addresses per port, then reads and writes with
 * inb and outb only at addresses inside a granted range. A kernel-listed port is kept only while
 * others are kept off it: by a ppdev claim, or, without the device node, by no kernel driver
 * holding it. With no listed port, the BIOS's LPT1-3 records are used instead. The destructor
 * revokes every granted range, and builds without x86 port I/O grant nothing.
 */
#include "raw_port.h"

#include "bios_data_area.h"
#include "os_ports.h"
#include "port_bits.h"
#include "port_holders.h"
#include "text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VALMIRE_HAS_PORT_IO 1
#endif

namespace valmire {

namespace {

// Data, status and control: the span every ioperm call here grants or revokes.
constexpr int kRegisterCount = kControlOffset + 1;

std::string lockdownState()
{
    const std::string state = readText("/sys/kernel/security/lockdown");
    if (state.find("[integrity]") != std::string::npos || state.find("[confidentiality]") != std::string::npos)
        return "; the kernel is in lockdown (Secure Boot), which forbids direct I/O: use VALMIRE_PORT=ppdev";
    return "";
}

void addReason(std::string &reasons, const std::string &reason)
{
    reasons += (reasons.empty() ? "" : "; ") + reason;
}

void denyIo(uint16_t base)
{
#ifdef VALMIRE_HAS_PORT_IO
    ::ioperm(base, kRegisterCount, 0);
#else
    (void)base;
#endif
}

} // namespace

RawPort::RawPort(std::string &whyNot)
{
    whyNot.clear();
#ifdef VALMIRE_HAS_PORT_IO
    if (listOsPorts().empty())
        grantBiosPorts(whyNot);
    else
        grantKernelPorts(whyNot);
#else
    whyNot = "direct I/O exists only on x86 PCs";
#endif
}

RawPort::~RawPort()
{
    for (const Granted &port : granted_)
        denyIo(port.base);
}

bool RawPort::allowIo(uint16_t base, std::string &whyNot)
{
#ifdef VALMIRE_HAS_PORT_IO
    // Zero is an empty BIOS slot, and above 0xFFFD base+2 would leave the 16-bit I/O space; both
    // are refused with no reason added.
    if (base == 0 || base > 0xFFFF - kControlOffset)
        return false;
    if (::ioperm(base, kRegisterCount, 1) == 0)
        return true;
    char line[160];
    std::snprintf(line, sizeof line, "ioperm for 0x%X-0x%X failed: %s%s", base, base + kControlOffset,
                  std::strerror(errno), errno == EPERM ? " (direct I/O needs root)" : "");
    addReason(whyNot, line + lockdownState());
#else
    (void)base;
    (void)whyNot;
#endif
    return false;
}

void RawPort::grantKernelPorts(std::string &whyNot)
{
    for (const OsPort &port : listOsPorts()) {
        // allowIo has already added its reason, and nothing was granted, so there is nothing to
        // revoke.
        if (!allowIo(port.base, whyNot))
            continue;
        std::error_code error;
        if (!std::filesystem::exists(port.device, error)) {
            // No ppdev: only a kernel driver can hold the port, and says so.
            const std::string held = whyHeld(port);
            if (held.empty()) {
                granted_.push_back({port.base, {}});
                continue;
            }
            addReason(whyNot, held);
        } else {
            std::string why;
            if (PortClaim claim = PortClaim::take(port, why)) {
                granted_.push_back({port.base, std::move(claim)});
                continue;
            }
            addReason(whyNot, why);
        }
        // Reached only when the port could not be held, so the access just granted is revoked.
        denyIo(port.base);
    }
}

void RawPort::grantBiosPorts(std::string &whyNot)
{
    std::vector<uint16_t> bases;
    // The first unreadable slot replaces whyNot with one explanation and grants nothing, not even
    // for slots already read.
    for (int n = 1; n <= 3; ++n) {
        std::string why;
        const auto base = readBiosWord(lptBaseWord(n), &why);
        if (!base) {
            // The BIOS has a record, but this process may not read it.
            whyNot = (::geteuid() != 0 ? "direct I/O needs root: " : "")
                   + std::string("the kernel lists no parallel port, and the BIOS's record of them cannot be read (")
                   + why + ")" + lockdownState();
            return;
        }
        if (*base != 0)
            bases.push_back(*base);
    }
    if (bases.empty())
        whyNot = "no parallel port is known to the OS or recorded by the BIOS";
    for (uint16_t base : bases) {
        if (allowIo(base, whyNot))
            granted_.push_back({base, {}});
    }
}

bool RawPort::granted(uint16_t address) const
{
    return std::any_of(granted_.begin(), granted_.end(),
                       [address](const Granted &port) { return registerOffset(port.base, address).has_value(); });
}

uint8_t RawPort::readRegister(uint16_t address)
{
#ifdef VALMIRE_HAS_PORT_IO
    // inb or outb outside an ioperm grant would fault, so addresses outside every granted range
    // read as the empty bus instead.
    if (granted(address))
        return ::inb(address);
#endif
    return kEmptyBus;
}

void RawPort::writeRegister(uint16_t address, uint8_t value)
{
#ifdef VALMIRE_HAS_PORT_IO
    if (granted(address))
        ::outb(value, address);
#else
    (void)address;
    (void)value;
#endif
}

uint16_t RawPort::biosWord(uint32_t physical) const
{
    // LPT1 is the first granted port: the first kernel-listed port held, or else the first BIOS
    // slot granted.
    return realBiosWord(physical, granted_.empty() ? 0 : granted_.front().base);
}

std::string RawPort::describe() const
{
    std::string text = "direct I/O (raw) at";
    for (const Granted &port : granted_) {
        char part[16];
        std::snprintf(part, sizeof part, " 0x%X", port.base);
        text += part;
    }
    return text;
}

} // namespace valmire
