// lptlab-portcheck: explains this machine's parallel ports to a lab teacher
// or student: which ports the kernel knows, whether this user can use each
// and why not, what the BIOS recorded, and what the library would pick.
// Exit status 0 when a port can be used.
#include "backend_choice.h"
#include "bios_data_area.h"
#include "lab_board_report.h"
#include "os_ports.h"
#include "port_claim.h"
#include "raw_port.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace valmire;

int main(int argc, char *argv[])
{
    if (argc > 1) {
        std::printf("usage: %s\nExplains the parallel ports of this machine; exit status 0 when one is usable.\n", argv[0]);
        return argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") ? 0 : 2;
    }

    const std::vector<OsPort> ports = listOsPorts();
    std::string firstUsable;
    std::string whyNone;
    if (ports.empty()) {
        std::printf("No parallel port is known to the kernel (nothing in /proc/sys/dev/parport): "
                    "load the drivers with modprobe parport_pc ppdev; a PCI/PCIe card may need "
                    "parport_pc io=BASE or parport_serial.\n");
        whyNone = "the kernel lists no parallel port";
    } else {
        std::printf("Parallel ports known to the kernel:\n");
    }
    for (const OsPort &port : ports) {
        std::printf("  parport%d  %s  base 0x%X", port.number, port.device.c_str(), port.base);
        if (port.highBase != 0)
            std::printf("  high base 0x%X", port.highBase);
        std::printf("\n");
        std::string drivers;
        for (const std::string &driver : registeredDrivers(port))
            drivers += (drivers.empty() ? "" : ", ") + driver;
        std::printf("    drivers registered on it: %s\n", drivers.empty() ? "none" : drivers.c_str());
        std::string why;
        if (PortClaim::take(port, why)) {
            std::printf("    usable: this user can open and claim it\n");
            if (firstUsable.empty())
                firstUsable = port.device;
        } else {
            std::printf("    not usable: %s\n", why.c_str());
            whyNone += (whyNone.empty() ? "" : "; ") + why;
        }
    }

    std::printf("BIOS data area:");
    for (int n = 1; n <= 3; ++n) {
        std::string why;
        const auto word = readBiosWord(lptBaseWord(n), &why);
        if (!word) {
            std::printf(" not readable (%s)", why.c_str());
            break;
        }
        std::printf(" LPT%d 0x%X%s", n, *word, n < 3 ? "," : "");
    }
    std::printf("\n");

    // The simulated port's base as the library reads it (a bad value is the library's to explain).
    const char *simBase = std::getenv("VALMIRE_SIM_BASE");
    const uint16_t base = simBase && *simBase ? parseAddress(simBase).value_or(0x378) : 0x378;
    if (base != 0)
        std::printf("%s\n", describeLabBoard(base).c_str());

    if (!firstUsable.empty()) {
        std::printf("VALMIRE_PORT=auto would use ppdev on %s.\n", firstUsable.c_str());
        return 0;
    }
    std::printf("VALMIRE_PORT=auto would use the simulated port: %s.\n", whyNone.c_str());
    // Direct I/O is the other way to a real port, for root.
    std::string whyNotRaw;
    const RawPort raw(whyNotRaw);
    if (raw.usable())
        std::printf("VALMIRE_PORT=raw would use %s%s.\n", raw.describe().c_str(),
                    ports.empty() ? ", as the BIOS recorded it" : "");
    else
        std::printf("VALMIRE_PORT=raw would not work: %s.\n", whyNotRaw.c_str());
    return 1;
}
