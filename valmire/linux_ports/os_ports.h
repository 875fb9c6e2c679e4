// The parallel ports the running Linux kernel knows, from
// /proc/sys/dev/parport/parportN/ (base-addr: "888\t0", base and high base).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace valmire {

struct OsPort {
    int number = 0;      // N of parportN
    std::string device;  // /dev/parportN
    uint16_t base = 0;
    uint16_t highBase = 0; // ECP registers of a PCI card, 0 when none
    int irq = -1;          // -1 when the port has no interrupt line
};

// In the kernel's order (parport0 first). Empty when parport is not loaded.
std::vector<OsPort> listOsPorts(const std::string &procRoot = "/proc/sys/dev/parport");

// The drivers registered on a port ("lp", "ppdev0"...), from its devices/ folder.
std::vector<std::string> registeredDrivers(const OsPort &port,
                                           const std::string &procRoot = "/proc/sys/dev/parport");

// "base-addr" text to (base, high base); nullopt if it is not two numbers.
std::optional<std::pair<uint16_t, uint16_t>> parseBaseAddr(const std::string &text);

} // namespace valmire
