/*
 * Gives direct x86 I/O access to parallel-port registers. rawPortBases picks the bases, from the
 * OS list or else LPT1-3 in the BIOS data area, and RawPort asks ioperm for the registers of each,
 * keeping only the bases granted. Reads and writes go straight to inb and outb when the address
 * falls in a granted range, and otherwise read as an empty bus or are dropped; the destructor
 * revokes every grant. On other architectures nothing is granted.
 */
#include "raw_port.h"

#include "bios_data_area.h"
#include "os_ports.h"
#include "port_bits.h"
#include "text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VALMIRE_HAS_PORT_IO 1
#endif

namespace valmire {

namespace {
std::string lockdownState()
{
    // Lockdown shows as the bracketed active mode; an unreadable file reads empty and adds
    // nothing.
    const std::string state = readText("/sys/kernel/security/lockdown");
    if (state.find("[integrity]") != std::string::npos || state.find("[confidentiality]") != std::string::npos)
        return "; the kernel is in lockdown (Secure Boot), which forbids direct I/O: use VALMIRE_PORT=ppdev";
    return "";
}
} // namespace

std::vector<uint16_t> rawPortBases()
{
    std::vector<uint16_t> bases;
    for (const OsPort &port : listOsPorts())
        bases.push_back(port.base);
    if (bases.empty()) {
        for (int n = 1; n <= 3; ++n) {
            const uint16_t base = readBiosWord(lptBaseWord(n)).value_or(0);
            if (base != 0)
                bases.push_back(base);
        }
    }
    return bases;
}

RawPort::RawPort(const std::vector<uint16_t> &bases, std::string &whyNot)
{
#ifdef VALMIRE_HAS_PORT_IO
    whyNot.clear();
    for (uint16_t base : bases) {
        // Zero means no port, and a base this high would make base plus the control offset wrap
        // past 0xFFFF.
        if (base == 0 || base > 0xFFFF - kControlOffset)
            continue;
        // The range runs from base to the control register inclusive, three ports when the control
        // offset is 2.
        if (::ioperm(base, kControlOffset + 1, 1) == 0) {
            granted_.push_back(base);
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "ioperm for 0x%X-0x%X failed: %s%s", base, base + kControlOffset,
                      std::strerror(errno), errno == EPERM ? " (direct I/O needs root)" : "");
        whyNot += (whyNot.empty() ? "" : "; ") + std::string(line) + lockdownState();
    }
    // With no bases at all this replaces whyNot, which would otherwise stay empty.
    if (bases.empty())
        whyNot = "no parallel port is known to the OS or recorded by the BIOS";
#else
    (void)bases;
    whyNot = "direct I/O exists only on x86 PCs";
#endif
}

RawPort::~RawPort()
{
#ifdef VALMIRE_HAS_PORT_IO
    for (uint16_t base : granted_)
        ::ioperm(base, kControlOffset + 1, 0);
#endif
}

bool RawPort::granted(uint16_t address) const
{
    return std::any_of(granted_.begin(), granted_.end(),
                       [address](uint16_t base) { return registerOffset(base, address).has_value(); });
}

uint8_t RawPort::readRegister(uint16_t address)
{
#ifdef VALMIRE_HAS_PORT_IO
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
    return realBiosWord(physical, granted_.empty() ? 0 : granted_.front());
}

std::string RawPort::describe() const
{
    std::string text = "direct I/O (raw) at";
    for (uint16_t base : granted_) {
        char part[16];
        std::snprintf(part, sizeof part, " 0x%X", base);
        text += part;
    }
    return text;
}

} // namespace valmire
