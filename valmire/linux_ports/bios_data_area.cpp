/*
 * Reads 16-bit little-endian words from the BIOS data area through /dev/mem, opening and closing
 * the device on each call. realBiosWord answers LPT1's word from the caller's base, and every
 * other word from memory, falling back to 0.
 */
#include "bios_data_area.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace valmire {

std::optional<uint16_t> readBiosWord(uint32_t physical, std::string *whyNot)
{
    auto fail = [&](const std::string &reason) -> std::optional<uint16_t> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    // 0x4FE is the last start whose two bytes both lie below 0x500.
    if (physical < 0x400 || physical > 0x4FE)
        return fail("not in the BIOS data area");
    const int fd = ::open("/dev/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::string("cannot open /dev/mem: ") + std::strerror(errno)
                    + (errno == EACCES || errno == EPERM ? " (needs root, and no kernel lockdown)" : ""));
    unsigned char bytes[2] = {0, 0};
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, physical);
    // errno is saved before close, which may overwrite it.
    const int readError = errno;
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof bytes))
        return fail(std::string("cannot read /dev/mem: ") + (got < 0 ? std::strerror(readError) : "short read"));
    // The low byte comes first: bytes 0x78 and 0x03 give 0x0378.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint16_t realBiosWord(uint32_t physical, uint16_t lpt1Base)
{
    return physical == kLpt1BaseWord ? lpt1Base : readBiosWord(physical).value_or(0);
}

} // namespace valmire
