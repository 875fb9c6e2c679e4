// An exclusive claim on one of the kernel's parallel ports through ppdev
// (/dev/parportN), held until the claim is destroyed. While it is held no
// kernel driver (lp) and no other program can use the port.
#pragma once

#include "os_ports.h"

#include <string>

namespace valmire {

class PortClaim {
public:
    // Opens the port's device and claims it exclusively; an empty claim, with
    // the reason in one line (no device, permission and the group to join,
    // lp or another program holding it...), when that fails.
    static PortClaim take(const OsPort &port, std::string &whyNot);

    PortClaim() = default;
    PortClaim(PortClaim &&other) noexcept;
    PortClaim &operator=(PortClaim &&other) noexcept;
    ~PortClaim();

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Gives the port back now.
    void release();

private:
    explicit PortClaim(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace valmire
