/*
 * Turns the write prompt's text into an entry: empty once trimmed, not a number in the locale
 * (also infinite or NaN, or outside 16 bits once rounded), or the rounded value.
 */
#include "data_byte_entry.h"

#include <cmath>
#include <limits>

DataByteEntry convertDataByteEntry(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {DataByteEntry::Empty, 0};

    bool ok = false;
    const double number = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        return {DataByteEntry::NotNumber, 0};

    // In the default rounding mode, an exact half goes to the even neighbour.
    const double whole = std::nearbyint(number);
    // The range is checked after rounding: 32767.6 rounds to 32768, so it is NotNumber.
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return {DataByteEntry::NotNumber, 0};
    return {DataByteEntry::Number, static_cast<int16_t>(whole)};
}
