// Whether the program has a screen to show its windows on, asked before the
// application object is made: Qt's own answer, when it finds none, is to
// abort the process.
#pragma once

#include <string>

// In a Wayland session, chooses Xwayland where it runs, and Qt's native
// Wayland support only where no X server answers.
// Empty when a window can be shown (or Qt was told which platform to use,
// by QT_QPA_PLATFORM or -platform); otherwise why not, in English, for stderr.
std::string whyNoDisplay(int argc, char **argv);
