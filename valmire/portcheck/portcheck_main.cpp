// lptlab-portcheck: explains this machine's parallel ports to a lab teacher
// or student: which ports the kernel knows, whether this user can use each
// and why not, what the BIOS recorded, and what the library would do with
// the environment portcheck runs in (and with VALMIRE_PORT=auto, when that
// differs). Exit status 0 when the library would use a real port.
#include "backend_choice.h"
#include "bios_data_area.h"
#include "lab_board_report.h"
#include "os_ports.h"
#include "port_claim.h"
#include "port_plan.h"
#include "raw_port.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace valmire;

int main(int argc, char *argv[])
{
    if (argc > 1) {
        std::printf("usage: %s\nExplains the parallel ports of this machine, and what the library would do with\n"
                    "VALMIRE_PORT as set; exit status 0 when it would use a real port.\n", argv[0]);
        return argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") ? 0 : 2;
    }

    const std::vector<OsPort> ports = listOsPorts();
    MachinePorts machine;
    std::string &whyNone = machine.whyNoneUsable;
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
        const bool usable = static_cast<bool>(PortClaim::take(port, why));
        machine.ports.push_back({port, usable ? std::string() : why});
        if (usable) {
            std::printf("    usable: this user can open and claim it\n");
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
    machine.simBase = simBase && *simBase ? parseAddress(simBase).value_or(0x378) : 0x378;
    if (machine.simBase != 0)
        std::printf("%s\n", describeLabBoard(machine.simBase).c_str());

    // The setting in force, read as the library reads it.
    const char *text = std::getenv("VALMIRE_PORT");
    std::string whyNotSetting;
    std::optional<PortSetting> setting = parsePortSetting(text && *text ? text : "auto", whyNotSetting);
    if (!setting) {
        std::printf("%s: the library uses auto instead.\n", whyNotSetting.c_str());
        setting = PortSetting{};
    }
    const PortSetting automatic;
    // Direct I/O is the other way to a real port, for root: asked for, or
    // worth knowing about when auto finds no real port.
    if (setting->kind == PortKind::Raw || !planFor(automatic, machine).real) {
        const RawPort raw(machine.whyNotRaw);
        if (raw.usable())
            machine.raw = raw.describe() + (ports.empty() ? ", as the BIOS recorded it" : "");
    }

    const PortPlan inForce = planFor(*setting, machine);
    const PortPlan byAuto = planFor(automatic, machine);
    if (setting->kind != PortKind::Auto) {
        std::printf("%s, as set, %s.\n", settingName(*setting).c_str(), inForce.line().c_str());
        if (byAuto.port != inForce.port)
            std::printf("VALMIRE_PORT=auto %s.\n", byAuto.line().c_str());
    } else {
        std::printf("VALMIRE_PORT=auto %s.\n", byAuto.line().c_str());
    }
    if (!byAuto.real && setting->kind != PortKind::Raw) {
        if (!machine.raw.empty())
            std::printf("VALMIRE_PORT=raw would use %s.\n", machine.raw.c_str());
        else
            std::printf("VALMIRE_PORT=raw would not work: %s.\n", machine.whyNotRaw.c_str());
    }
    return inForce.real ? 0 : 1;
}
