// Pins named in an exercise file: "D0-D7", "datos", "/STROBE", "BUSY",
// "D0,D2,/INIT", "2-9" (by number). The first pin named is the value's
// bit 0: "D0-D7" reads as the data byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace check {

class PinSet {
public:
    // nullopt when the text names no pins or a pin that does not exist.
    static std::optional<PinSet> parse(const std::string &text);

    // The pins' value in a pin-level word (bit n - 1 = pin n).
    uint32_t valueOf(uint32_t levels) const;
    uint32_t mask() const { return mask_; }
    std::size_t size() const { return pins_.size(); }
    const std::vector<int> &pins() const { return pins_; }
    // As the report names it: "D0-D7", "/STROBE".
    const std::string &name() const { return name_; }
    // A value of these pins as the report writes it: 0x2A for several, 1 or 0 for one.
    std::string valueText(uint32_t value) const;

private:
    std::vector<int> pins_;
    uint32_t mask_ = 0;
    std::string name_;
};

// A signal pin's number by its name on the connector (/STROBE, D0, BUSY;
// any case, slash and spaces optional) or number; 0 when none.
int pinNumber(const std::string &name);
// The connector's name of pin n: "/STROBE", "D3".
std::string pinName(int number);
// Whether the pin is an input a switch on the board sets (status or data).
bool hasSwitch(int number);

} // namespace check
