/*
 * Picks the port backend from environment variables: VALMIRE_PORT chooses the simulated port, the
 * first claimable ppdev port, named ppdev ports or raw ports, and VALMIRE_SIM_BASE and
 * VALMIRE_SIM_PLUG shape the simulated one. Every choice and every bad setting is reported as a
 * line on stderr prefixed with VALMIRE:. chooseBackend is the entry point. If auto finds no usable
 * port, it falls back to the simulated port from the environment, and a real port asked for by
 * name that cannot be used becomes a simulated port at base 0.
 */
#include "backend_choice.h"

#include "os_ports.h"
#include "ppdev_port.h"
#include "raw_port.h"
#include "simulated_port.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace valmire {

namespace {

constexpr uint16_t kDefaultSimBase = 0x378;

void warn(const std::string &line) { std::fprintf(stderr, "VALMIRE: %s\n", line.c_str()); }

std::string envOr(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    // An empty variable counts as unset, so VALMIRE_PORT= behaves like auto.
    return (value && *value) ? value : fallback;
}

uint16_t simulatedBase()
{
    const char *text = std::getenv("VALMIRE_SIM_BASE");
    if (!text || !*text)
        return kDefaultSimBase;
    if (auto base = parseAddress(text))
        return *base;
    // A bad value is reported with its text as given and replaced by the default, so startup never
    // fails on it.
    warn(std::string("VALMIRE_SIM_BASE=\"") + text
         + "\" is not a 16-bit address (use decimal or 0x-hex, e.g. 0x378); using 0x378");
    return kDefaultSimBase;
}

SimulatedPlug simulatedPlug()
{
    const std::string plug = envOr("VALMIRE_SIM_PLUG", "none");
    if (plug == "none")
        return SimulatedPlug::None;
    if (plug == "loopback")
        return SimulatedPlug::Loopback;
    warn("VALMIRE_SIM_PLUG=\"" + plug + "\" is unknown (accepted: none, loopback); using none");
    return SimulatedPlug::None;
}

} // namespace

std::optional<uint16_t> parseAddress(const std::string &text)
{
    // Hex needs a digit after 0x: "0x" alone goes to the decimal branch, where only its 0 is
    // parsed and the leftover x fails the end check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *first = text.data() + (hex ? 2 : 0);
    const char *last = text.data() + text.size();
    // from_chars would take a minus sign after 0x, so it is refused here, while decimal minus
    // signs stay allowed.
    if (hex && *first == '-')
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // Negatives down to -32768 are kept and wrap in the cast: "-1" gives 0xFFFF and "-32768" gives
    // 0x8000, while "65536", trailing text and an empty string all fail.
    if (error != std::errc() || end != last || value < -32768 || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::unique_ptr<PortBackend> simulatedFromEnvironment()
{
    return std::make_unique<SimulatedPort>(simulatedBase(), simulatedPlug());
}

std::unique_ptr<PortBackend> openFirstClaimablePort(std::string &whyNone)
{
    const std::vector<OsPort> ports = listOsPorts();
    if (ports.empty()) {
        whyNone = "the kernel lists no parallel port (no /dev/parport*)";
        return nullptr;
    }
    for (const OsPort &port : ports) {
        // Each listed port gets its own backend holding only that port, so the first one that
        // opens wins and a failing port does not stop the later ones.
        auto backend = std::make_unique<PpdevPort>(std::vector<OsPort>{port});
        std::string why;
        if (backend->open(why))
            return backend;
        // Reasons collect as "a; b", one for each port that failed, for the line the caller
        // prints.
        whyNone += (whyNone.empty() ? "" : "; ") + why;
    }
    return nullptr;
}

std::unique_ptr<PortBackend> chooseBackend()
{
    std::string setting = envOr("VALMIRE_PORT", "auto");
    // Any text after the "ppdev:" prefix is accepted here; it is checked against the kernel's
    // ports further down.
    const bool knownSetting = setting == "auto" || setting == "sim" || setting == "ppdev"
                           || setting.rfind("ppdev:", 0) == 0 || setting == "raw";
    if (!knownSetting) {
        warn("VALMIRE_PORT=\"" + setting + "\" is unknown (accepted: auto, sim, ppdev, ppdev:/dev/parportN, raw); using auto");
        setting = "auto";
    }

    if (setting == "sim") {
        auto backend = simulatedFromEnvironment();
        warn("using the " + backend->describe() + " (VALMIRE_PORT=sim)");
        return backend;
    }

    if (setting == "auto") {
        std::string whyNone;
        if (auto backend = openFirstClaimablePort(whyNone)) {
            warn("using " + backend->describe() + " (the first port that could be claimed)");
            return backend;
        }
        auto backend = simulatedFromEnvironment();
        warn("using the " + backend->describe() + ": no real port was usable: " + whyNone);
        return backend;
    }

    // An explicit real port: if it cannot be used, the port is absent (reads
    // 0xFF, writes dropped) rather than silently simulated.
    std::unique_ptr<PortBackend> backend;
    std::string whyNot;
    if (setting == "raw") {
        backend = std::make_unique<RawPort>(rawPortBases());
    } else {
        std::vector<OsPort> ports = listOsPorts();
        if (setting != "ppdev") {
            // substr(6) drops exactly "ppdev:"; plain "ppdev" keeps every listed port.
            const std::string device = setting.substr(6);
            std::erase_if(ports, [&](const OsPort &port) { return port.device != device; });
            // Leaving whyNot set means no backend is built, and the failure line below carries
            // this reason.
            if (ports.empty())
                whyNot = device + " is not a parallel port the kernel lists";
        }
        if (whyNot.empty())
            backend = std::make_unique<PpdevPort>(std::move(ports));
    }
    // The null check stops open() from being called when no backend was built. open() may fill
    // whyNot even when it succeeds, for ports among several that could not be claimed, and that is
    // reported before the usual line.
    if (backend && backend->open(whyNot)) {
        if (!whyNot.empty())
            warn("not every port could be used: " + whyNot);
        warn("using " + backend->describe() + " (VALMIRE_PORT=" + setting + ")");
        return backend;
    }
    warn("VALMIRE_PORT=" + setting + ": " + whyNot + "; the port behaves as absent");
    // A simulated port at base 0 with nothing plugged in stands for the absent port.
    return std::make_unique<SimulatedPort>(0, SimulatedPlug::None);
}

} // namespace valmire
