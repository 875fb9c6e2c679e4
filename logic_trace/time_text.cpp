/*
 * Formats nanosecond durations with a decimal comma, choosing among s, ms, µs and ns. One form
 * keeps about three significant digits and trims trailing zeros. The other sets its decimals from
 * a resolution.
 */
#include "time_text.h"

#include <algorithm>
#include <cmath>

namespace {

struct Unit {
    double ns;
    const char *name;
};

// The largest unit that size reaches, given how much below a whole one
// still counts as one.
const Unit &unitFor(double size, double wholeFrom)
{
    static constexpr Unit kUnits[] = {{1e9, "s"}, {1e6, "ms"}, {1e3, "µs"}, {1, "ns"}};
    for (const Unit &candidate : kUnits)
        if (size >= candidate.ns * wholeFrom)
            return candidate;
    // Sizes below 1 ns, zero among them, fall to nanoseconds.
    return kUnits[3];
}

QString withUnit(QString number, const Unit &unit)
{
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + QString::fromUtf8(unit.name);
}

} // namespace

QString durationText(double ns)
{
    const Unit &unit = unitFor(std::fabs(ns), 0.9995); // 999,96 µs reads as 1 ms, not 1000 µs
    const double value = ns / unit.ns;
    const double magnitude = std::fabs(value);
    // 12345 ns picks µs, giving 12.345; being below 99.95, it gets one decimal and becomes "12,3
    // µs".
    const int decimals = unit.ns == 1 ? 0 : magnitude < 9.995 ? 2 : magnitude < 99.95 ? 1 : 0;
    QString number = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        // Trailing zeros go: 2.50 becomes "2,5".
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return withUnit(number, unit);
}

QString durationText(double ns, double resolutionNs)
{
    const Unit &unit = unitFor(std::max(std::fabs(ns), resolutionNs), 1.0);
    const double steps = std::max(resolutionNs, 1.0) / unit.ns;
    // For resolution 100 ns and 5000 ns: µs, steps 0.1, one decimal, "5,0 µs". The 1e-9 stops
    // exact powers of ten from rounding up.
    const int decimals = std::clamp(int(std::ceil(-std::log10(steps) - 1e-9)), 0, 9);
    return withUnit(QString::number(ns / unit.ns, 'f', decimals), unit);
}

QString levelWord(bool high) { return high ? QStringLiteral("alto") : QStringLiteral("bajo"); }
