/*
 * Turns the kernel's parport tree into OsPort records. listOsPorts walks the parportN folders,
 * parses each base-addr with parseBaseAddr and reads irq. registeredDrivers lists a port's devices
 * subfolder. A folder that vanishes or whose base-addr does not parse is skipped, not reported.
 */
#include "os_ports.h"

#include "text_file.h"

#include <algorithm>
#include <sstream>

namespace valmire {

std::optional<std::pair<uint16_t, uint16_t>> parseBaseAddr(const std::string &text)
{
    std::istringstream in(text);
    long base = -1;
    long high = -1;
    // A base of 0 or one wider than 16 bits rejects the port; a high base of 0 is allowed. The
    // text "888\t0" gives (0x378, 0).
    if (!(in >> base >> high) || base <= 0 || base > 0xFFFF || high < 0 || high > 0xFFFF)
        return std::nullopt;
    return std::make_pair(static_cast<uint16_t>(base), static_cast<uint16_t>(high));
}

std::vector<OsPort> listOsPorts(const std::string &procRoot)
{
    std::vector<OsPort> ports;
    for (const std::string &name : folderNames(procRoot)) {
        // Only names that are "parport" followed by at least one character pass here. A bare
        // "parport" (7 letters) is skipped, and the digit check below rejects names such as
        // parport0x.
        if (name.rfind("parport", 0) != 0 || name.size() == 7)
            continue;
        const std::string digits = name.substr(7);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string folder = procRoot + "/" + name;
        const auto bases = parseBaseAddr(readText(folder + "/base-addr"));
        if (!bases)
            continue;
        OsPort port;
        port.number = std::stoi(digits);
        port.device = "/dev/parport" + digits;
        port.base = bases->first;
        port.highBase = bases->second;
        // Only base-addr decides whether a port is listed; the stream state of the irq read is not
        // checked.
        std::istringstream(readText(folder + "/irq")) >> port.irq;
        ports.push_back(port);
    }
    // folderNames gives directory order. Sorting by number puts parport2 before parport10, which a
    // text sort would not.
    std::sort(ports.begin(), ports.end(), [](const OsPort &a, const OsPort &b) { return a.number < b.number; });
    return ports;
}

std::vector<std::string> registeredDrivers(const OsPort &port, const std::string &procRoot)
{
    std::vector<std::string> drivers;
    const std::string folder = procRoot + "/parport" + std::to_string(port.number) + "/devices";
    for (const std::string &name : folderNames(folder)) {
        // Only subfolders count as drivers; plain files in devices/ are passed over.
        if (isFolder(folder + "/" + name))
            drivers.push_back(name);
    }
    std::sort(drivers.begin(), drivers.end());
    return drivers;
}

} // namespace valmire
