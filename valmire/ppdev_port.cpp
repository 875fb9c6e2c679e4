/*
 * Drives real parallel ports through the Linux ppdev driver. claimPort opens each device and takes
 * it exclusively, and PpdevPort keeps one Claimed entry per success, alongside a bases_ vector in
 * the same order that maps I/O addresses to a port and register offset. Register reads and writes
 * become ppdev ioctls; the control register is rebuilt from the pin bits the kernel keeps, the
 * direction last set and whether the port has an interrupt line. A failing ioctl makes lose()
 * release that port and zero its base. open() must run before register access, and close() or the
 * destructor releases the ports.
 */
#include "ppdev_port.h"

#include "bios_data_area.h"
#include "port_bits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valmire {

namespace {

// Returned for an address no claimed port answers and after a failed read, as an undriven bus
// reads all ones.
constexpr uint8_t kEmptyBus = 0xFF;

std::string groupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    // Falls back to the numeric id when the group database has no entry for it.
    return entry ? entry->gr_name : std::to_string(gid);
}

std::string userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string currentGroups()
{
    gid_t groups[64];
    // getgroups returns -1 when the process has more than 64 supplementary groups, so the loop
    // then adds nothing beyond the effective group.
    const int count = ::getgroups(64, groups);
    std::string names = groupName(::getegid());
    for (int i = 0; i < count; ++i) {
        // The effective group is already first in the list, so it is skipped here to avoid naming
        // it twice.
        if (groups[i] != ::getegid()) {
            names += ' ';
            names += groupName(groups[i]);
        }
    }
    return names;
}

std::string whyNoAccess(const std::string &device)
{
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0)
        return "permission denied on " + device;
    char mode[8];
    // Permission bits plus setuid, setgid and sticky as four octal digits, e.g. 0660 for a device
    // readable and writable by owner and group.
    std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
    const std::string group = groupName(info.st_gid);
    std::string why = "permission denied on " + device;
    why += " (owner " + userName(info.st_uid) + ", group " + group + ", mode " + mode;
    why += "; this user's groups: " + currentGroups() + "): join group " + group;
    why += " (sudo adduser $USER " + group + ", then log in again)";
    return why;
}

std::string whyNoClaim(const OsPort &port, int error)
{
    std::string holders;
    for (const std::string &driver : registeredDrivers(port)) {
        // lp gets its own message with the command to unload it, ahead of any other holders, which
        // are only listed.
        if (driver == "lp")
            return port.device + ": the printer driver lp holds the port: unload it with rmmod lp";
        holders += (holders.empty() ? "" : ", ") + driver;
    }
    if (!holders.empty())
        return port.device + ": the port is held by " + holders;
    // No registered driver was found, so the errno of the failed ioctl is the only explanation
    // left.
    return port.device + ": cannot claim the port: " + std::strerror(error);
}

} // namespace

int claimPort(const OsPort &port, std::string &whyNot)
{
    const int fd = ::open(port.device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before any string is built, since the calls that build them could change
        // it.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            whyNot = whyNoAccess(port.device);
        else if (error == ENOENT)
            whyNot = port.device + " does not exist: load the ppdev driver (modprobe ppdev)";
        else
            whyNot = "cannot open " + port.device + ": " + std::strerror(error);
        return -1;
    }
    // Exclusive: sharing the port with lp has hung the kernel when both wait.
    if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
        // errno comes from whichever of PPEXCL or PPCLAIM failed, as the second is not tried once
        // the first fails.
        whyNot = whyNoClaim(port, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

void releasePort(int fd)
{
    ::ioctl(fd, PPRELEASE);
    ::close(fd);
}

PpdevPort::PpdevPort(std::vector<OsPort> ports) : ports_(std::move(ports)) {}

PpdevPort::~PpdevPort() { close(); }

bool PpdevPort::open(std::string &whyNot)
{
    std::string failures;
    // Every port is tried; whyNot lists the refusals joined by "; " even when open() succeeds
    // through other ports.
    for (const OsPort &port : ports_) {
        std::string why;
        const int fd = claimPort(port, why);
        if (fd >= 0) {
            // claimed_ and bases_ grow together so index i names the same port in both; the data
            // lines start out as outputs.
            claimed_.push_back({port, fd, false});
            bases_.push_back(port.base);
        }
        else
            failures += (failures.empty() ? "" : "; ") + why;
    }
    if (ports_.empty())
        failures = "the kernel lists no parallel port (no /proc/sys/dev/parport/parport*; modprobe parport_pc)";
    whyNot = failures;
    return !claimed_.empty();
}

void PpdevPort::close()
{
    // Lost ports already have fd -1 and were released in lose(), so they are skipped here.
    for (const Claimed &claimed : claimed_) {
        if (claimed.fd >= 0)
            releasePort(claimed.fd);
    }
    claimed_.clear();
    bases_.clear();
}

PpdevPort::Claimed *PpdevPort::claimedAt(uint16_t address, uint16_t &offset)
{
    const auto found = findRegister(bases_, address);
    if (!found)
        return nullptr;
    offset = found->offset;
    // The index found over bases_ is used directly in claimed_, which relies on the two vectors
    // sharing one order.
    return &claimed_[found->port];
}

void PpdevPort::lose(Claimed &claimed, const char *what)
{
    std::fprintf(stderr, "VALMIRE: %s on %s failed: %s; the port is treated as absent from now on\n", what,
                 claimed.port.device.c_str(), std::strerror(errno));
    releasePort(claimed.fd);
    claimed.fd = -1;
    // The entry's index is recovered from its address inside claimed_, so claimed must be an
    // element of that vector.
    bases_[static_cast<std::size_t>(&claimed - claimed_.data())] = 0; // no register answers there any more
}

uint8_t PpdevPort::readRegister(uint16_t address)
{
    uint16_t offset = 0;
    Claimed *claimed = claimedAt(address, offset);
    if (!claimed)
        return kEmptyBus;
    // Any offset other than data and status is read through PPRCONTROL.
    const unsigned long request = offset == kDataOffset ? PPRDATA : offset == kStatusOffset ? PPRSTATUS : PPRCONTROL;
    unsigned char value = 0;
    if (::ioctl(claimed->fd, request, &value) != 0) {
        lose(*claimed, offset == kDataOffset ? "PPRDATA" : offset == kStatusOffset ? "PPRSTATUS" : "PPRCONTROL");
        return kEmptyBus;
    }
    if (offset != kControlOffset)
        return value; // data and status are the registers themselves
    // Only bits 0-3 come from the kernel; e.g. kernel bits 0x04 with reverse set on a port with an
    // irq give 0x04 | 0x20 | 0x10 plus the unused high bits.
    return static_cast<uint8_t>((value & control::kPinMask) | (claimed->reverse ? control::kDirection : 0)
                                | (claimed->port.irq >= 0 ? control::kIrqEnable : 0) | control::kUnusedHigh);
}

void PpdevPort::writeRegister(uint16_t address, uint8_t value)
{
    uint16_t offset = 0;
    Claimed *claimed = claimedAt(address, offset);
    // The status register is read-only, so writes to it are dropped.
    if (!claimed || offset == kStatusOffset)
        return;
    if (offset == kDataOffset) {
        unsigned char data = value;
        if (::ioctl(claimed->fd, PPWDATA, &data) != 0)
            lose(*claimed, "PPWDATA");
        return;
    }
    // Bits 0-3 go to the pins; bit 5 written through PPWCONTROL would turn
    // the data lines around for good, so it goes through PPDATADIR.
    unsigned char lines = value & control::kPinMask;
    // PPDATADIR takes an int, nonzero meaning the data lines are inputs.
    int reverse = (value & control::kDirection) ? 1 : 0;
    if (::ioctl(claimed->fd, PPWCONTROL, &lines) != 0)
        lose(*claimed, "PPWCONTROL");
    else if (::ioctl(claimed->fd, PPDATADIR, &reverse) != 0)
        lose(*claimed, "PPDATADIR");
    else
        claimed->reverse = reverse != 0;
}

uint16_t PpdevPort::biosWord(uint16_t segment, uint16_t offset)
{
    // LPT1 is the first port driven here, as the kernel lists it; other
    // words come from the real BIOS data area where it can be read.
    if (isLpt1BaseWord(segment, offset) && !claimed_.empty())
        return claimed_.front().port.base;
    // A word that cannot be read from the real BIOS data area reads as 0.
    return readBiosWord(segment, offset).value_or(0);
}

std::string PpdevPort::describe() const
{
    std::string text = "ppdev";
    for (const Claimed &claimed : claimed_) {
        char line[64];
        // The first entry follows "ppdev" without a comma, e.g. "ppdev /dev/parport0 at 0x378,
        // /dev/parport1 at 0x278"; longer entries are cut at 63 characters.
        std::snprintf(line, sizeof line, "%s %s at 0x%X", text == "ppdev" ? "" : ",", claimed.port.device.c_str(),
                      claimed.port.base);
        text += line;
    }
    return text;
}

} // namespace valmire
