// lptlab-board's command line: the base it serves, the trace file of the
// windowless mode, and the inputs it starts with (what is plugged in, and
// the levels of the switches), so that a script can set up the board it
// needs without a window.
#pragma once

#include "board_link.h"

#include <cstdint>
#include <optional>
#include <string>

struct BoardOptions {
    uint16_t base = 0x378;
    const char *tracePath = nullptr; // --trace FILE.vcd: no window
    BoardInputs inputs;
};

// The board's own options from argv (Qt's are left for Qt); nullopt with the
// reason, in English for stderr, when one is wrong.
std::optional<BoardOptions> parseBoardOptions(int argc, char *argv[], std::string &why);
