// What the library would do with a VALMIRE_PORT setting on this machine, for
// lptlab-portcheck: the same choice the library makes when a program first
// calls it (backend_choice.cpp), worked out from what portcheck found
// instead of by taking the port.
#pragma once

#include "backend_choice.h"
#include "os_ports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace valmire {

// What portcheck found on the machine.
struct MachinePorts {
    struct Listed {
        OsPort port;
        std::string whyNot; // empty: this user can claim it
    };
    std::vector<Listed> ports; // as the kernel lists them
    std::string whyNoneUsable; // every reason, joined, when none is
    std::string raw;           // what direct I/O would drive; empty when it cannot
    std::string whyNotRaw;
    uint16_t simBase = 0x378; // VALMIRE_SIM_BASE as the library reads it; 0: no port
};

struct PortPlan {
    std::string port; // "ppdev on /dev/parport0", "the simulated parallel port at 0x378"; empty: absent
    std::string why;  // why this port (or none), where it is not the one asked for
    bool real = false;

    // "would use PORT: WHY", or what an absent port means to a program.
    std::string line() const;
};

PortPlan planFor(const PortSetting &setting, const MachinePorts &machine);

} // namespace valmire
