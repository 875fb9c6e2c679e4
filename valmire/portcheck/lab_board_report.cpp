#include "lab_board_report.h"

#include "board_file.h"

#include <cstdio>

namespace valmire {

namespace {
const char *plugName(SimulatedPlug plug)
{
    switch (plug) {
    case SimulatedPlug::LedBoard:
        return "the LED-and-switch board";
    case SimulatedPlug::Loopback:
        return "the loopback plug";
    case SimulatedPlug::None:
        break;
    }
    return "nothing";
}
} // namespace

std::string describeLabBoard(uint16_t base)
{
    char head[64];
    std::snprintf(head, sizeof head, "Lab board for the simulated port at 0x%X: ", base);
    std::string why;
    const auto board = attachBoardFile(base, why);
    if (!why.empty())
        return head + ("none; a file is in the way and is ignored: " + why) + ".";
    if (!board || !board->boardAlive(monotonicNs()))
        return head + std::string("none running (start lptlab-board to attach one).");
    return head + ("attached, with " + std::string(plugName(board->pins().load().plug)) + " plugged in.");
}

} // namespace valmire
