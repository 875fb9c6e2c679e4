// The fonts the windows were designed with, and their closest free
// equivalents on Linux.
#pragma once

#include <QFont>

// "MS Sans Serif" at the given size (8.25 pt is the windows' default font).
QFont sansSerifFont(double pointSize = 8.25);
// "Times New Roman" (Liberation Serif through fontconfig).
QFont serifFont(double pointSize, bool bold = false);
