/*
 * Explains who holds a parallel port by combining two /proc views: the drivers registered in the
 * port's devices folder and, for ppdev entries, the processes whose descriptor links point at the
 * device. whyHeld checks for lp first, then a ppdev entry, then any other kernel driver.
 */
#include "port_holders.h"

#include "report.h"
#include "text_file.h"

#include <algorithm>
#include <unistd.h>

namespace valmire {

namespace {

bool isNumber(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasOpen(const std::string &process, const std::string &device)
{
    const std::string descriptors = process + "/fd";
    for (const std::string &fd : folderNames(descriptors)) {
        // Each /proc/PID/fd entry is a symbolic link to the opened file, so comparing its target
        // with the device path finds the openers. A process whose fd folder this user cannot read
        // lists nothing and is passed over.
        if (linkTarget(descriptors + "/" + fd) == device)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> programsUsing(const std::string &device, const std::string &procRoot)
{
    std::vector<std::string> programs;
    // While take is failing, this process still has the device open, so it is left out of the
    // list.
    const std::string self = std::to_string(::getpid());
    for (const std::string &pid : folderNames(procRoot)) {
        const std::string process = procRoot + "/" + pid;
        // Non-numeric entries such as "self" or "sys" are not processes.
        if (!isNumber(pid) || pid == self || !hasOpen(process, device))
            continue;
        std::string name = readText(process + "/comm");
        // comm ends in a newline, which is removed before the name is escaped.
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        // A program names itself: its name is outside text.
        programs.push_back((name.empty() ? "?" : escaped(name)) + " (pid " + pid + ")");
    }
    std::sort(programs.begin(), programs.end());
    return programs;
}

std::string whyHeld(const OsPort &port)
{
    const std::vector<std::string> drivers = registeredDrivers(port);
    // lp is reported first, whatever else is registered, because it has its own remedy.
    if (std::find(drivers.begin(), drivers.end(), "lp") != drivers.end())
        return port.device + ": the printer driver lp holds the port: unload it with rmmod lp"
               " (and take lp out of /etc/modules so that it stays unloaded)";
    std::string kernelDrivers;
    for (const std::string &driver : drivers) {
        // Names not starting with "ppdev" are collected as kernel drivers in case no ppdev entry
        // turns up; the first ppdev entry ends the search.
        if (driver.rfind("ppdev", 0) != 0) {
            kernelDrivers += (kernelDrivers.empty() ? "" : ", ") + driver;
            continue;
        }
        // ppdev registers on the port for a program that claimed it.
        std::string programs;
        for (const std::string &program : programsUsing(port.device))
            programs += (programs.empty() ? "" : ", ") + program;
        // ppdev is registered, but no process visible here has the device open, as when it belongs
        // to another user.
        if (programs.empty())
            return port.device + ": another program holds the port (through ppdev; this user cannot see which)";
        return port.device + ": another program holds the port: " + programs;
    }
    if (!kernelDrivers.empty())
        return port.device + ": the kernel driver " + kernelDrivers + " holds the port";
    // Empty means nothing is registered; whyNoClaim then falls back to the bare system error.
    return "";
}

} // namespace valmire
