// The main window's own area, which the lab board keeps clear of as well.
#pragma once

#include "twips.h"

inline QSize mainWindowSize() { return twipsSize(5970, 4410); }
