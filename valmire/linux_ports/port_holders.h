// Who holds one of the kernel's parallel ports: the drivers registered on it
// (/proc/sys/dev/parport/parportN/devices/) and, for ppdev's entries, the
// programs that have its device open (/proc/PID/fd/).
#pragma once

#include "os_ports.h"

#include <string>
#include <vector>

namespace valmire {

// Empty when nothing is registered on the port; otherwise one line saying
// who holds it and what to do: the printer driver lp (unload it), another
// program (named where /proc lets this user see it), or a kernel driver.
std::string whyHeld(const OsPort &port);

// The programs other than this one with the device open, as "name (pid N)",
// among those /proc lets this user see.
std::vector<std::string> programsUsing(const std::string &device, const std::string &procRoot = "/proc");

} // namespace valmire
