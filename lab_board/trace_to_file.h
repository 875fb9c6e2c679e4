// lptlab-board --trace FILE.vcd: the board without a window, recording
// every change of the pins to a VCD file until it is told to stop (SIGINT,
// SIGTERM or SIGHUP), for scripts and tests.
#pragma once

#include <cstdint>

// Runs the headless board; the exit status for main().
int traceToFile(int argc, char *argv[], uint16_t base, const char *path);
