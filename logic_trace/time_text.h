// Durations as the trace window writes and speaks them, in Spanish: the unit
// that suits the size (ns, µs, ms, s) and a decimal comma: "12,3 µs".
#pragma once

#include <QString>

#include <cstdint>

QString durationText(double ns);

// A time read against others resolutionNs apart: in the unit that suits its
// size, with the decimals that tell it from its neighbours: "422,65 ms".
QString durationText(double ns, double resolutionNs);

// A pin's level as the board says it: "alto" or "bajo".
QString levelWord(bool high);
