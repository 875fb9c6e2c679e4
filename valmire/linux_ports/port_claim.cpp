/*
 * Opens a ppdev device and claims its port exclusively, turning each failure into a one-line
 * explanation. For permissions it names the file's owner, group and mode and this user's groups;
 * otherwise it reports a missing device or who holds the port, as whyHeld tells it. PortClaim owns
 * the descriptor as a move-only handle. release gives the port back with PPRELEASE before closing,
 * and both the destructor and move assignment go through it.
 */
#include "port_claim.h"

#include "port_holders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/ppdev.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace valmire {

namespace {

std::string groupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    // A group id with no entry in the group database is printed as its number.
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
    // getgroups returns -1 when the user is in more than 64 groups; the loop then runs zero times
    // and only the effective group is named.
    const int count = ::getgroups(64, groups);
    std::string names = groupName(::getegid());
    for (int i = 0; i < count; ++i) {
        // The effective group already leads the list, so it is skipped if it also appears among
        // the supplementary groups.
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
    // The permission bits as four octal digits, e.g. 0660 for a device readable and writable by
    // owner and group.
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
    const std::string held = whyHeld(port);
    // When whyHeld finds no holder, the bare system error is reported instead.
    return held.empty() ? port.device + ": cannot claim the port: " + std::strerror(error) : held;
}

} // namespace

PortClaim PortClaim::take(const OsPort &port, std::string &whyNot)
{
    const int fd = ::open(port.device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // errno is copied first because building the message strings below may change it.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            whyNot = whyNoAccess(port.device);
        else if (error == ENOENT)
            whyNot = port.device + " does not exist: load the ppdev driver (modprobe ppdev)";
        else
            whyNot = "cannot open " + port.device + ": " + std::strerror(error);
        return {};
    }
    // Exclusive: sharing the port with lp has hung the kernel when both wait.
    if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
        // errno is read here, before whyNoClaim runs and while the descriptor is still open. It is
        // the error of whichever ioctl failed. The descriptor is closed because no claim will own
        // it.
        whyNot = whyNoClaim(port, errno);
        ::close(fd);
        return {};
    }
    return PortClaim(fd);
}

// The moved-from claim is left at -1, so its destructor releases nothing.
PortClaim::PortClaim(PortClaim &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PortClaim &PortClaim::operator=(PortClaim &&other) noexcept
{
    // Self-assignment does nothing; otherwise this claim's own port is given back before it takes
    // over the other descriptor.
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PortClaim::~PortClaim() { release(); }

void PortClaim::release()
{
    // An empty or already released claim returns at once, so release may be called any number of
    // times.
    if (fd_ < 0)
        return;
    ::ioctl(fd_, PPRELEASE);
    ::close(std::exchange(fd_, -1));
}

} // namespace valmire
