#include "backend_choice.h"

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
    return (value && *value) ? value : fallback;
}

uint16_t simulatedBase()
{
    const char *text = std::getenv("VALMIRE_SIM_BASE");
    if (!text || !*text)
        return kDefaultSimBase;
    if (auto base = parseAddress(text))
        return *base;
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
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *first = text.data() + (hex ? 2 : 0);
    const char *last = text.data() + text.size();
    if (hex && *first == '-')
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || value < -32768 || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::unique_ptr<PortBackend> chooseBackend()
{
    std::string port = envOr("VALMIRE_PORT", "auto");
    if (port != "auto" && port != "sim") {
        warn("VALMIRE_PORT=\"" + port + "\" is unknown (accepted: auto, sim); using auto");
        port = "auto";
    }
    const char *why = port == "sim" ? "VALMIRE_PORT=sim" : "no real port access on this build";
    auto backend = std::make_unique<SimulatedPort>(simulatedBase(), simulatedPlug());
    warn("using the " + backend->describe() + " (" + why + ")");
    return backend;
}

} // namespace valmire
