#include "raw_port.h"

#include "bios_data_area.h"
#include "os_ports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VALMIRE_HAS_PORT_IO 1
#endif

namespace valmire {

namespace {
constexpr uint8_t kEmptyBus = 0xFF;

std::string lockdownState()
{
    std::ifstream file("/sys/kernel/security/lockdown");
    std::stringstream text;
    text << file.rdbuf();
    const std::string state = text.str();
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
            const uint16_t base = readBiosWord(kBiosDataSegment, lptBaseOffset(n)).value_or(0);
            if (base != 0)
                bases.push_back(base);
        }
    }
    return bases;
}

RawPort::RawPort(std::vector<uint16_t> bases) : bases_(std::move(bases)) {}

bool RawPort::open(std::string &whyNot)
{
#ifdef VALMIRE_HAS_PORT_IO
    std::string failures;
    for (uint16_t base : bases_) {
        if (base == 0 || base > 0xFFFF - 2)
            continue;
        if (::ioperm(base, 3, 1) == 0) {
            granted_.push_back(base);
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "ioperm for 0x%X-0x%X failed: %s%s", base, base + 2, std::strerror(errno),
                      errno == EPERM ? " (direct I/O needs root)" : "");
        failures += (failures.empty() ? "" : "; ") + std::string(line) + lockdownState();
    }
    if (bases_.empty())
        failures = "no parallel port is known to the OS or recorded by the BIOS";
    whyNot = failures;
    return !granted_.empty();
#else
    whyNot = "direct I/O exists only on x86 PCs";
    return false;
#endif
}

void RawPort::close()
{
#ifdef VALMIRE_HAS_PORT_IO
    for (uint16_t base : granted_)
        ::ioperm(base, 3, 0);
#endif
    granted_.clear();
}

uint8_t RawPort::readRegister(uint16_t address)
{
#ifdef VALMIRE_HAS_PORT_IO
    if (findRegister(granted_, address))
        return ::inb(address);
#else
    (void)address;
#endif
    return kEmptyBus;
}

void RawPort::writeRegister(uint16_t address, uint8_t value)
{
#ifdef VALMIRE_HAS_PORT_IO
    if (findRegister(granted_, address))
        ::outb(value, address);
#else
    (void)address;
    (void)value;
#endif
}

uint16_t RawPort::biosWord(uint16_t segment, uint16_t offset)
{
    if (isLpt1BaseWord(segment, offset) && !granted_.empty())
        return granted_.front();
    return readBiosWord(segment, offset).value_or(0);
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
