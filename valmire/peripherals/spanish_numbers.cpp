/*
 * Formats numbers with printf rounding, then swaps the decimal point for a comma. The span helpers
 * first scale nanoseconds to ms or µs: 1,700,000 ns gives "1,7".
 */
#include "spanish_numbers.h"

#include <cstdio>

namespace valmire {

std::string decimalText(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out(text);
    for (char &c : out)
        if (c == '.')
            c = ',';
    return out;
}

std::string millisecondsText(int64_t ns) { return decimalText(static_cast<double>(ns) / 1e6, 1); }

std::string microsecondsText(int64_t ns) { return decimalText(static_cast<double>(ns) / 1e3, 1); }

} // namespace valmire
