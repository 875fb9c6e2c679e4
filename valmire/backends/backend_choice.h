// Which port the library drives, as chosen by its environment variables:
//   VALMIRE_PORT      auto (default): the first real port ppdev can claim, else the simulated one
//                     sim | ppdev (every port the kernel lists) | ppdev:/dev/parportN | raw (root)
//   VALMIRE_SIM_BASE  base of the simulated port, decimal or 0x-hex (default 0x378; 0 = no port)
//   VALMIRE_SIM_PLUG  none (default) | loopback
#pragma once

#include "port_backend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace valmire {

// A 16-bit value written in decimal or with a 0x prefix in hex; negative
// decimals down to -32768 are taken as their 16-bit two's complement.
std::optional<uint16_t> parseAddress(const std::string &text);

// What VALMIRE_PORT asks for.
enum class PortKind { Auto, Simulated, Ppdev, Raw };
struct PortSetting {
    PortKind kind = PortKind::Auto;
    std::string device; // ppdev:DEVICE only; empty for every port
};

// VALMIRE_PORT's text as a setting; nullopt, with the explanation in whyNot,
// when it is not one the library understands.
std::optional<PortSetting> parsePortSetting(std::string_view text, std::string &whyNot);

// How a setting is named in lines for the user: VALMIRE_PORT=ppdev:"/dev/parport0".
std::string settingName(const PortSetting &setting);

// Builds the backend the environment asks for, saying on stderr which port
// it is and why, and explaining any value it does not understand (the
// default is used for it). Never fails: a real port that cannot be used
// behaves as absent.
std::unique_ptr<PortBackend> chooseBackend();

} // namespace valmire
