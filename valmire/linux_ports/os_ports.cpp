#include "os_ports.h"

#include "text_file.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace valmire {

std::optional<std::pair<uint16_t, uint16_t>> parseBaseAddr(const std::string &text)
{
    std::istringstream in(text);
    long base = -1;
    long high = -1;
    if (!(in >> base >> high) || base <= 0 || base > 0xFFFF || high < 0 || high > 0xFFFF)
        return std::nullopt;
    return std::make_pair(static_cast<uint16_t>(base), static_cast<uint16_t>(high));
}

std::vector<OsPort> listOsPorts(const std::string &procRoot)
{
    std::vector<OsPort> ports;
    for (const fs::directory_entry &entry : folderEntries(procRoot)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("parport", 0) != 0 || name.size() == 7)
            continue;
        const std::string digits = name.substr(7);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto bases = parseBaseAddr(readText(entry.path() / "base-addr"));
        if (!bases)
            continue;
        OsPort port;
        port.number = std::stoi(digits);
        port.device = "/dev/parport" + digits;
        port.base = bases->first;
        port.highBase = bases->second;
        std::istringstream(readText(entry.path() / "irq")) >> port.irq;
        ports.push_back(port);
    }
    std::sort(ports.begin(), ports.end(), [](const OsPort &a, const OsPort &b) { return a.number < b.number; });
    return ports;
}

std::vector<std::string> registeredDrivers(const OsPort &port, const std::string &procRoot)
{
    std::vector<std::string> drivers;
    std::error_code error;
    const fs::path folder = fs::path(procRoot) / ("parport" + std::to_string(port.number)) / "devices";
    for (const fs::directory_entry &entry : folderEntries(folder)) {
        if (entry.is_directory(error))
            drivers.push_back(entry.path().filename().string());
    }
    std::sort(drivers.begin(), drivers.end());
    return drivers;
}

} // namespace valmire
