#include "data_byte_entry.h"

#include <cmath>
#include <limits>

namespace {
// Nearest whole number; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfToEven(double number)
{
    const double lower = std::floor(number);
    const double fraction = number - lower;
    if (fraction != 0.5)
        return fraction < 0.5 ? lower : lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}
} // namespace

DataByteEntry convertDataByteEntry(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {DataByteEntry::Empty, 0};

    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        return {DataByteEntry::NotNumber, 0};

    const double whole = roundHalfToEven(number);
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return {DataByteEntry::NotNumber, 0};
    return {DataByteEntry::Number, static_cast<int16_t>(whole)};
}
