#include "time_text.h"

#include <algorithm>
#include <cmath>

QString durationText(double ns)
{
    struct Unit {
        double ns;
        const char *name;
    };
    static constexpr Unit kUnits[] = {{1e9, "s"}, {1e6, "ms"}, {1e3, "µs"}, {1, "ns"}};
    const double size = std::fabs(ns);
    const Unit *unit = &kUnits[3];
    for (const Unit &candidate : kUnits)
        if (size >= candidate.ns * 0.9995) { // 999,96 µs reads as 1 ms, not 1000 µs
            unit = &candidate;
            break;
        }
    const double value = ns / unit->ns;
    const double magnitude = std::fabs(value);
    const int decimals = unit->ns == 1 ? 0 : magnitude < 9.995 ? 2 : magnitude < 99.95 ? 1 : 0;
    QString number = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + QString::fromUtf8(unit->name);
}

QString durationText(double ns, double resolutionNs)
{
    struct Unit {
        double ns;
        const char *name;
    };
    static constexpr Unit kUnits[] = {{1e9, "s"}, {1e6, "ms"}, {1e3, "µs"}, {1, "ns"}};
    const double size = std::max(std::fabs(ns), resolutionNs);
    const Unit *unit = &kUnits[3];
    for (const Unit &candidate : kUnits)
        if (size >= candidate.ns) {
            unit = &candidate;
            break;
        }
    const double steps = std::max(resolutionNs, 1.0) / unit->ns;
    const int decimals = std::clamp(int(std::ceil(-std::log10(steps) - 1e-9)), 0, 9);
    QString number = QString::number(ns / unit->ns, 'f', decimals);
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number + QLatin1Char(' ') + QString::fromUtf8(unit->name);
}

QString levelWord(bool high) { return high ? QStringLiteral("alto") : QStringLiteral("bajo"); }
