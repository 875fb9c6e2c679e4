/*
 * Chooses the port backend from environment variables: VALMIRE_PORT is parsed through the
 * kPortForms table into a PortSetting, and chooseBackend dispatches it to a simulated, ppdev, raw
 * or automatic backend. The same table drives the parsing, the accepted-forms list in error
 * messages and the name settingName gives back, so a form added there is understood in all three.
 * A real port asked for by name goes through realOrAbsent, which returns the usable backend or an
 * AbsentPort. Auto tries each kernel-listed port and otherwise falls back to the simulated PC set
 * by VALMIRE_SIM_BASE and VALMIRE_SIM_PLUG.
 */
#include "backend_choice.h"

#include "absent_port.h"
#include "os_ports.h"
#include "ppdev_port.h"
#include "raw_port.h"
#include "report.h"
#include "simulated_port.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace valmire {

namespace {

constexpr uint16_t kDefaultSimBase = 0x378;

// Every form VALMIRE_PORT takes; one ending in ':' is followed by a device.
struct PortForm {
    std::string_view text;
    PortKind kind;
};
// Exact forms match only the whole text, and "ppdev:" matches as a prefix, so "ppdev" reaches the
// plain entry and "ppdev:/dev/parport0" the prefixed one.
constexpr PortForm kPortForms[] = {{"auto", PortKind::Auto},
                                   {"sim", PortKind::Simulated},
                                   {"ppdev", PortKind::Ppdev},
                                   {"ppdev:", PortKind::Ppdev},
                                   {"raw", PortKind::Raw}};
constexpr std::string_view kDeviceExample = "/dev/parportN";

std::string acceptedForms()
{
    std::string list;
    for (const PortForm &form : kPortForms) {
        list += (list.empty() ? "" : ", ") + std::string(form.text);
        // The result is "auto, sim, ppdev, ppdev:/dev/parportN, raw": each device-taking form is
        // shown with the example device appended.
        if (form.text.ends_with(':'))
            list += kDeviceExample;
    }
    return list;
}

std::string envOr(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    // An empty variable counts as unset.
    return (value && *value) ? value : fallback;
}

PortSetting portSetting()
{
    const std::string text = envOr("VALMIRE_PORT", "auto");
    std::string whyNot;
    if (auto setting = parsePortSetting(text, whyNot))
        return *setting;
    // A bad setting does not stop the program: the reason is reported and a default-constructed
    // setting is used.
    warn(whyNot + "; using auto");
    return {};
}

uint16_t simulatedBase()
{
    const char *text = std::getenv("VALMIRE_SIM_BASE");
    if (!text || !*text)
        return kDefaultSimBase;
    if (auto base = parseAddress(text)) {
        // Only a leading minus needs a note, because parseAddress wraps it: "-1" is reported as
        // taken as 0xFFFF, which with its NUL fits the 8-byte buffer.
        if (text[0] == '-') {
            char form[8];
            std::snprintf(form, sizeof form, "0x%X", *base);
            warn("VALMIRE_SIM_BASE=" + quoted(text) + " is taken as " + form
                 + ", its 16-bit form, as the library's functions take addresses");
        }
        return *base;
    }
    warn("VALMIRE_SIM_BASE=" + quoted(text) + " is not a 16-bit address (use decimal or 0x-hex, e.g. 0x378); using 0x378");
    return kDefaultSimBase;
}

SimulatedPlug simulatedPlug()
{
    const std::string plug = envOr("VALMIRE_SIM_PLUG", "none");
    if (plug == "none")
        return SimulatedPlug::None;
    if (plug == "loopback")
        return SimulatedPlug::Loopback;
    warn("VALMIRE_SIM_PLUG=" + quoted(plug) + " is unknown (accepted: none, loopback); using none");
    return SimulatedPlug::None;
}

// The simulated PC: a port at VALMIRE_SIM_BASE, or none at base 0.
std::unique_ptr<PortBackend> simulatedFromEnvironment()
{
    const uint16_t base = simulatedBase();
    // At base 0 the simulated PC has no port, so VALMIRE_SIM_PLUG is neither read nor checked.
    if (base == 0)
        return std::make_unique<AbsentPort>("simulated parallel port: none (VALMIRE_SIM_BASE=0)");
    return std::make_unique<SimulatedPort>(base, simulatedPlug());
}

std::unique_ptr<PortBackend> autoBackend()
{
    const std::vector<OsPort> ports = listOsPorts();
    // With no ports listed the reason is set up front, since the loop below adds none.
    std::string whyNone = ports.empty() ? "the kernel lists no parallel port (no /dev/parport*)" : "";
    for (const OsPort &port : ports) {
        std::string why;
        // Each listed port gets a backend of its own, so the first usable one wins; the
        // constructor writes its failure into why, and those reasons are joined with "; ".
        auto backend = std::make_unique<PpdevPort>(std::vector<OsPort>{port}, why);
        if (backend->usable()) {
            warn("using " + backend->describe() + " (the first port that could be claimed)");
            return backend;
        }
        whyNone += (whyNone.empty() ? "" : "; ") + why;
    }
    auto backend = simulatedFromEnvironment();
    warn("using the " + backend->describe() + ": no real port was usable: " + whyNone);
    return backend;
}

// A real port asked for by name: if none can be used, the port is absent
// (reads 0xFF, writes dropped) rather than silently simulated.
template <class RealPort>
std::unique_ptr<PortBackend> realOrAbsent(std::unique_ptr<RealPort> backend, const std::string &whyNot,
                                          const PortSetting &setting)
{
    // backend may be null: ppdevBackend passes nullptr with an explicit template argument, because
    // RealPort cannot be deduced from nullptr. A usable backend may still come with a reason, for
    // ports among several that could not be used.
    if (backend && backend->usable()) {
        if (!whyNot.empty())
            warn("not every port could be used: " + whyNot);
        warn("using " + backend->describe() + " (" + settingName(setting) + ")");
        return backend;
    }
    warn(settingName(setting) + ": " + whyNot + "; the port behaves as absent");
    return std::make_unique<AbsentPort>("no parallel port");
}

std::unique_ptr<PortBackend> ppdevBackend(const PortSetting &setting)
{
    std::vector<OsPort> ports = listOsPorts();
    std::string whyNot;
    if (!setting.device.empty()) {
        // A named device keeps only the listed port whose device matches exactly; if none is left,
        // the name is not a port the kernel lists.
        std::erase_if(ports, [&](const OsPort &port) { return port.device != setting.device; });
        if (ports.empty())
            return realOrAbsent<PpdevPort>(nullptr, quoted(setting.device) + " is not a parallel port the kernel lists",
                                           setting);
    }
    // All remaining ports go to one backend, and whatever it cannot use lands in whyNot.
    auto backend = std::make_unique<PpdevPort>(ports, whyNot);
    return realOrAbsent(std::move(backend), whyNot, setting);
}

std::unique_ptr<PortBackend> rawBackend()
{
    std::string whyNot;
    auto backend = std::make_unique<RawPort>(whyNot);
    // The setting is built here so that the messages name it VALMIRE_PORT=raw.
    return realOrAbsent(std::move(backend), whyNot, PortSetting{PortKind::Raw, {}});
}

} // namespace

std::string settingName(const PortSetting &setting)
{
    for (const PortForm &form : kPortForms) {
        // A form matches when its kind agrees and it takes a device exactly when the setting has
        // one: {Ppdev, "/dev/parport0"} gives VALMIRE_PORT= followed by
        // quoted("ppdev:/dev/parport0"), and {Ppdev, ""} gives VALMIRE_PORT=ppdev.
        if (form.kind == setting.kind && form.text.ends_with(':') == !setting.device.empty())
            return "VALMIRE_PORT=" + (setting.device.empty() ? std::string(form.text)
                                                             : quoted(std::string(form.text) + setting.device));
    }
    // Reached only for a setting that no form in the table describes.
    return "VALMIRE_PORT";
}

std::optional<uint16_t> parseAddress(const std::string &text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *first = text.data() + (hex ? 2 : 0);
    const char *last = text.data() + text.size();
    // from_chars would take a minus sign after 0x, so hex negatives are refused here.
    if (hex && *first == '-')
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // Decimal values from -32768 to -1 wrap in the cast ("-1" gives 0xFFFF). Trailing text, an
    // empty string and anything above 0xFFFF fail, and "0x" alone fails because its x is left
    // over.
    if (error != std::errc() || end != last || value < -32768 || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::optional<PortSetting> parsePortSetting(std::string_view text, std::string &whyNot)
{
    for (const PortForm &form : kPortForms) {
        if (!form.text.ends_with(':')) {
            if (text == form.text)
                return PortSetting{form.kind, {}};
        } else if (text.starts_with(form.text)) {
            // The text after the prefix is taken as the device as it stands. "ppdev:" with nothing
            // after it is refused, and the message shows the expected form.
            const std::string_view device = text.substr(form.text.size());
            if (!device.empty())
                return PortSetting{form.kind, std::string(device)};
            whyNot = "VALMIRE_PORT=" + quoted(text) + " names no device (write " + std::string(form.text)
                   + std::string(kDeviceExample) + ")";
            return std::nullopt;
        }
    }
    // Text that matches no form, such as "lpt", is reported with the full list of accepted forms.
    whyNot = "VALMIRE_PORT=" + quoted(text) + " is unknown (accepted: " + acceptedForms() + ")";
    return std::nullopt;
}

std::unique_ptr<PortBackend> chooseBackend()
{
    const PortSetting setting = portSetting();
    switch (setting.kind) {
    case PortKind::Simulated: {
        auto backend = simulatedFromEnvironment();
        warn("using the " + backend->describe() + " (VALMIRE_PORT=sim)");
        return backend;
    }
    case PortKind::Ppdev:
        return ppdevBackend(setting);
    case PortKind::Raw:
        return rawBackend();
    // Auto leaves the switch, and so would any kind the cases do not name; both end in
    // autoBackend.
    case PortKind::Auto:
        break;
    }
    return autoBackend();
}

} // namespace valmire
