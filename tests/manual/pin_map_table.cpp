// Prints the port's pin map as the library and the lab board define it (the
// board's connector table, the library's inversions and the header's bit
// names), one tab-separated line per signal pin:
//   register bit mask pin signal inverted name
// for the manual pages' test to hold their tables against.
#include "pin_table.h"
#include "valmire.h"

#include <bit>
#include <cstdio>

namespace {

struct BitName {
    const char *name;
    uint8_t mask;
};
// The header's names, without the VALMIRE_ that every one of them starts with.
#define BIT_NAME(macro) {#macro + 8, macro}
constexpr BitName kStatusNames[] = {BIT_NAME(VALMIRE_STATUS_ERROR), BIT_NAME(VALMIRE_STATUS_SELECT),
                                    BIT_NAME(VALMIRE_STATUS_PAPER_END), BIT_NAME(VALMIRE_STATUS_ACK),
                                    BIT_NAME(VALMIRE_STATUS_BUSY)};
constexpr BitName kControlNames[] = {BIT_NAME(VALMIRE_CONTROL_STROBE), BIT_NAME(VALMIRE_CONTROL_AUTOFD),
                                     BIT_NAME(VALMIRE_CONTROL_INIT), BIT_NAME(VALMIRE_CONTROL_SELECT_IN)};

template <std::size_t N>
const char *nameOf(const BitName (&names)[N], uint8_t mask)
{
    for (const BitName &bit : names)
        if (bit.mask == mask)
            return bit.name;
    return "?";
}

} // namespace

int main()
{
    using namespace valmire;
    for (const PinInfo &pin : pins::kAll) {
        const char *reg = nullptr;
        const char *name = "-";
        bool inverted = false;
        switch (pin.role) {
        case PinRole::Data:
            reg = "data";
            break;
        case PinRole::Status:
            reg = "status";
            name = nameOf(kStatusNames, pin.bit);
            inverted = status::kInvertedFromPins & pin.bit;
            break;
        case PinRole::Control:
            reg = "control";
            name = nameOf(kControlNames, pin.bit);
            inverted = control::kInvertedAtPins & pin.bit;
            break;
        case PinRole::Ground:
            continue;
        }
        std::printf("%s\t%d\t0x%02X\t%d\t%s\t%s\t%s\n", reg, std::countr_zero(pin.bit), pin.bit, pin.number,
                    pin.signal, inverted ? "yes" : "no", name);
    }
}
