// The main window's own area, which the lab board keeps clear of as well.
#pragma once

#include "twips.h"

inline QSize mainWindowSize() { return twipsSize(5970, 4410); }

// In the main window's own area, what a student uses there all the time:
// Leer and Escribir, and the three value boxes.
inline QRect mainWindowReadWriteButtons() { return twipsRect(120, 3840, 2775, 360); }
inline QRect mainWindowValueBoxes() { return twipsRect(3120 + 1320, 1080 + 360, 810, 1680 + 225 - 360); }
