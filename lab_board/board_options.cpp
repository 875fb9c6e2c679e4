/*
 * Reads the board's own options from argv into a BoardOptions that starts from its defaults, and
 * skips every argument it does not know. parseBoardOptions walks the arguments in order and takes
 * the argument after each option as its value. It passes --plug values to setPlug and --switch
 * values to setSwitch, which both match words without regard to case through lower. On a bad value
 * they put an English reason in why, and the whole parse returns nullopt. A later --trace, --base
 * or --plug replaces an earlier one, while each --switch changes only its own bit, so several of
 * them add up.
 */
#include "board_options.h"

#include "backend_choice.h"
#include "pin_table.h"
#include "report.h"

#include <cctype>
#include <cstring>
#include <string_view>

using namespace valmire;

namespace {

struct PlugName {
    std::string_view name;
    SimulatedPlug plug;
};
// The accepted --plug words. They are compared with the lowered value, so each must stay lowercase
// to be reachable at all.
constexpr PlugName kPlugNames[] = {
    {"none", SimulatedPlug::None},          {"board", SimulatedPlug::LedBoard},    {"loopback", SimulatedPlug::Loopback},
    {"digit", SimulatedPlug::SevenSegment}, {"digits", SimulatedPlug::FourDigits}, {"lcd", SimulatedPlug::CharacterLcd},
    {"stepper", SimulatedPlug::StepperMotor}, {"printer", SimulatedPlug::Printer}};

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values, which
// it does not accept.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A switch's pin by its signal as the connector shows it (/ACK, BUSY, D0...;
// any case, the slash optional) or by its number. Only inputs have switches.
const PinInfo *switchPin(std::string_view name)
{
    // The slash is dropped from both the wanted name and each signal, so "ack", "/ACK" and "/Ack"
    // all find /ACK. A number is compared as decimal text, so "02" does not find pin 2.
    const std::string wanted = lower(name.starts_with('/') ? name.substr(1) : name);
    for (const PinInfo &pin : pins::kAll) {
        // Only Status and Data pins own a bit in statusSwitches or dataSwitches that setSwitch can
        // write.
        if (pin.role != PinRole::Status && pin.role != PinRole::Data)
            continue;
        const std::string_view signal(pin.signal);
        if (wanted == lower(signal.starts_with('/') ? signal.substr(1) : signal)
            || wanted == std::to_string(pin.number))
            return &pin;
    }
    // An unknown name gives nullptr, which setSwitch reports with its usage message.
    return nullptr;
}

// Any other word, such as "on" or "true", gives nullopt and is rejected.
std::optional<bool> levelNamed(std::string_view text)
{
    const std::string level = lower(text);
    if (level == "high" || level == "1")
        return true;
    if (level == "low" || level == "0")
        return false;
    return std::nullopt;
}

bool setSwitch(BoardInputs &inputs, std::string_view text, std::string &why)
{
    const std::size_t equals = text.find('=');
    // The printer's paper-out switch: PAPER=out or PAPER=in.
    if (equals != std::string_view::npos && lower(text.substr(0, equals)) == "paper") {
        const std::string state = lower(text.substr(equals + 1));
        // Any other state, such as PAPER=half, falls through to the PIN=LEVEL handling below
        // instead of failing here.
        if (state == "out" || state == "in") {
            // The whole panelSwitches byte is written, so a later PAPER replaces an earlier one.
            inputs.panelSwitches = state == "out" ? 0x01 : 0x00;
            return true;
        }
    }
    // Without an '=', both the pin and the level stay empty, so a bare "BUSY" gets the usage
    // message.
    const PinInfo *pin = equals == std::string_view::npos ? nullptr : switchPin(text.substr(0, equals));
    const auto level = equals == std::string_view::npos ? std::nullopt : levelNamed(text.substr(equals + 1));
    if (!pin || !level) {
        why = "--switch takes PIN=LEVEL, PIN a status or data pin by its signal or number (/ACK, BUSY, PE, "
              "SELECT, /ERROR, D0 to D7, or 2 to 13, 15) and LEVEL high, low, 1 or 0, or PAPER=out or in (the "
              "printer's paper); not "
            + quoted(text);
        return false;
    }
    // The pin's role picks which byte is changed, and only pin->bit changes in it. For example,
    // BUSY=1 ORs BUSY's bit in, and BUSY=0 clears it, leaving the other pins as they were.
    uint8_t &levels = pin->role == PinRole::Status ? inputs.statusSwitches : inputs.dataSwitches;
    levels = *level ? static_cast<uint8_t>(levels | pin->bit) : static_cast<uint8_t>(levels & ~pin->bit);
    return true;
}

bool setPlug(BoardInputs &inputs, std::string_view text, std::string &why)
{
    // This is a whole-word match without regard to case: "LCD" works, but "lc" does not.
    for (const PlugName &name : kPlugNames) {
        if (lower(text) == name.name) {
            inputs.plug = name.plug;
            return true;
        }
    }
    why = "--plug takes none, board (the LED-and-switch board), loopback, digit, digits, lcd, stepper or printer, not "
          + quoted(text);
    return false;
}

} // namespace

std::optional<BoardOptions> parseBoardOptions(int argc, char *argv[], std::string &why)
{
    BoardOptions options;
    // The loop starts at 1 to pass over the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool ours = option == "--trace" || option == "--base" || option == "--plug" || option == "--switch";
        // A foreign option consumes no value here. With "-platform xcb", both words are skipped
        // one at a time, because neither is ours.
        if (!ours)
            continue; // Qt's own options, such as -platform
        if (i + 1 >= argc) {
            why = std::string(option) + " needs a value";
            return std::nullopt;
        }
        // The value is consumed unread as an option. So "--plug --trace" takes "--trace" as a plug
        // name and fails there.
        const char *value = argv[++i];
        if (option == "--trace") {
            options.tracePath = value;
        } else if (option == "--base") {
            const auto chosen = parseAddress(value);
            // Zero is refused as well as text that does not parse.
            if (!chosen || *chosen == 0) {
                why = "--base takes a port address such as 0x378, not " + quoted(value);
                return std::nullopt;
            }
            options.base = *chosen;
        } else if (option == "--plug" ? !setPlug(options.inputs, value, why)
                                      : !setSwitch(options.inputs, value, why)) {
            // Only --plug and --switch are left at this point, and whichever helper failed has
            // already filled why.
            return std::nullopt;
        }
    }
    return options;
}
