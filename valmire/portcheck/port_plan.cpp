/*
 * Predicts, without claiming anything, which port a VALMIRE_PORT setting would give. planFor
 * dispatches on the setting's kind to the simulated, ppdev or raw case. Auto takes the first
 * listed port with no reason against it, otherwise it falls back to the simulated port. An empty
 * port in a plan means no port at all, and real marks plans that reach hardware.
 */
#include "port_plan.h"

#include "report.h"

#include <cstdio>

namespace valmire {

namespace {

PortPlan simulated(const MachinePorts &machine, const std::string &why)
{
    // A sim base of 0 means there is no simulated port, so the plan is absent, with any fallback
    // reason added in parentheses.
    if (machine.simBase == 0)
        return {"", "VALMIRE_SIM_BASE=0 makes the simulated PC one without a port" + (why.empty() ? "" : " (" + why + ")")};
    char port[48];
    std::snprintf(port, sizeof port, "the simulated parallel port at 0x%X", machine.simBase);
    return {port, why};
}

PortPlan ppdev(const PortSetting &setting, const MachinePorts &machine)
{
    std::string used;
    std::string whyNot;
    bool listed = false;
    for (const MachinePorts::Listed &listedPort : machine.ports) {
        // With a device named, only that device counts. With none named, every listed port counts,
        // and all usable ones are named together.
        if (!setting.device.empty() && listedPort.port.device != setting.device)
            continue;
        listed = true;
        if (listedPort.whyNot.empty())
            used += (used.empty() ? "ppdev on " : " and ") + listedPort.port.device;
        else
            whyNot += (whyNot.empty() ? "" : "; ") + listedPort.whyNot;
    }
    if (!used.empty())
        return {used, "", true};
    // Tells a device the kernel does not list apart from listed ports that are all unusable; for
    // the latter, their reasons are returned joined.
    if (!listed)
        return {"", setting.device.empty() ? "the kernel lists no parallel port (modprobe parport_pc ppdev)"
                                           : quoted(setting.device) + " is not a parallel port the kernel lists"};
    return {"", whyNot};
}

} // namespace

std::string PortPlan::line() const
{
    if (port.empty())
        return "would leave the port absent: " + why
             + "; programs then read 0xFF at every address, their writes go nowhere and LPT1's base is 0";
    return "would use " + port + (why.empty() ? "" : ": " + why);
}

PortPlan planFor(const PortSetting &setting, const MachinePorts &machine)
{
    switch (setting.kind) {
    case PortKind::Simulated:
        return simulated(machine, "");
    case PortKind::Ppdev:
        return ppdev(setting, machine);
    case PortKind::Raw:
        // An empty raw means direct I/O cannot be used, and whyNotRaw says why.
        if (machine.raw.empty())
            return {"", machine.whyNotRaw};
        return {machine.raw, "", true};
    case PortKind::Auto:
        break;
    }
    // Auto prefers the first usable ppdev port, in the kernel's order.
    for (const MachinePorts::Listed &listed : machine.ports)
        if (listed.whyNot.empty())
            return {"ppdev on " + listed.port.device, "", true};
    return simulated(machine, machine.whyNoneUsable);
}

} // namespace valmire
