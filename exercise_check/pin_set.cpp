/*
 * Turns the pin names of an exercise file into connector pin numbers and PinSets. Names are
 * compared after squeezed() drops slashes, spaces and tabs and uppercases them, against every
 * non-ground pin of pins::kAll, by signal name or by number. PinSet::parse splits a comma list,
 * expands ranges, keeps the pins in the order named with a mask (bit n - 1 = pin n), and builds
 * the report's name; valueOf and valueText then read and write a value of those pins from a
 * pin-level word.
 */
#include "pin_set.h"

#include "pin_table.h"

#include <cctype>

namespace check {

namespace {

// "/strobe" and "S trobe" both become "STROBE", so slash, spacing and case never matter.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != '/' && c != ' ' && c != '\t')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

int pinNumber(const std::string &name)
{
    const std::string wanted = squeezed(name);
    // An empty or slash-only name names no pin.
    if (wanted.empty())
        return 0;
    for (const PinInfo &pin : pins::kAll) {
        if (pin.role == PinRole::Ground)
            continue;
        // A number matches only as written: "2" finds pin 2, but "02" finds none.
        if (wanted == squeezed(pin.signal) || wanted == std::to_string(pin.number))
            return pin.number;
    }
    return 0;
}

std::string pinName(int number) { return number >= 1 && number <= 17 ? pins::byNumber(number).signal : "?"; }

bool hasSwitch(int number)
{
    if (number < 1 || number > 17)
        return false;
    const PinRole role = pins::byNumber(number).role;
    return role == PinRole::Status || role == PinRole::Data;
}

std::optional<PinSet> PinSet::parse(const std::string &text)
{
    PinSet set;
    // "datos" in any case or spacing stands for D0-D7.
    std::string rest = squeezed(text) == "DATOS" ? std::string("D0-D7") : text;
    std::size_t start = 0;
    // The loop runs once past the last comma, so "D0," yields an empty item, which names no pin
    // and refuses the whole text.
    while (start <= rest.size()) {
        const std::size_t comma = rest.find(',', start);
        const std::string item = trimmed(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? rest.size() + 1 : comma + 1;
        // A range between two pins of the same kind: D0-D7, 2-9. Names with
        // a dash of their own do not exist, so a dash is always a range.
        const std::size_t dash = item.find('-');
        int from = 0, to = 0;
        if (dash == std::string::npos) {
            from = to = pinNumber(item);
        } else {
            from = pinNumber(item.substr(0, dash));
            to = pinNumber(item.substr(dash + 1));
        }
        if (from == 0 || to == 0)
            return std::nullopt;
        // A range runs either way: "D7-D0" lists pins 9 down to 2, which makes D7 the value's bit
        // 0.
        for (int pin = from; from <= to ? pin <= to : pin >= to; pin += from <= to ? 1 : -1) {
            // A pin named twice, even through overlapping ranges as in "D0-D3,D2", makes the whole
            // text invalid.
            if (set.mask_ & (1u << (pin - 1)))
                return std::nullopt; // named twice
            set.pins_.push_back(pin);
            set.mask_ |= 1u << (pin - 1);
        }
    }
    if (set.pins_.empty() || set.pins_.size() > 17)
        return std::nullopt;
    // The name: a run of consecutive data pins as D0-D7, others one by one.
    const auto &p = set.pins_;
    // Only a rising run of data pins qualifies: "D2,D3,D4" is named "D2-D4", but "D7-D0" gives
    // back - front = 2 - 9 = -7, not 7, so it is listed one by one.
    const bool dataRun = p.size() > 1 && p.front() >= 2 && p.back() <= 9 && p.back() - p.front() == int(p.size()) - 1;
    if (dataRun) {
        set.name_ = pinName(p.front()) + "-" + pinName(p.back());
    } else {
        for (std::size_t i = 0; i < p.size(); ++i)
            set.name_ += (i ? "," : "") + pinName(p[i]);
    }
    return set;
}

// The i-th named pin becomes bit i: for "D0,D2" (pins 2 and 4), levels with only pin 4 high give
// 0b10.
uint32_t PinSet::valueOf(uint32_t levels) const
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < pins_.size(); ++i)
        if (levels & (1u << (pins_[i] - 1)))
            value |= 1u << i;
    return value;
}

std::string PinSet::valueText(uint32_t value) const
{
    if (pins_.size() == 1)
        return value ? "1" : "0";
    char text[16];
    // Up to 8 pins are written with two hex digits, more with four: 42 over D0-D7 is "0x2A".
    std::snprintf(text, sizeof text, pins_.size() <= 8 ? "0x%02X" : "0x%04X", value);
    return text;
}

} // namespace check
