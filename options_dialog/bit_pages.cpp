/*
 * Register values become per-bit check states and binary digits by repeated halving, so zero or
 * negative values yield none.
 */
#include "bit_pages.h"

std::array<std::optional<bool>, 6> controlBoxStates(int16_t control)
{
    std::array<std::optional<bool>, 6> boxes;
    int remaining = control;
    for (std::size_t bit = 0; bit < boxes.size() && remaining >= 1; ++bit) {
        // For example, 5 checks boxes 0 and 2, clears box 1, and leaves boxes 3 to 5 nullopt.
        boxes[bit] = (remaining % 2) == 1;
        remaining /= 2;
    }
    return boxes;
}

QString BinaryText(int16_t status)
{
    QString digits;
    for (int remaining = status; remaining >= 1; remaining /= 2)
        digits.prepend(remaining % 2 == 1 ? QLatin1Char('1') : QLatin1Char('0'));
    return digits;
}
