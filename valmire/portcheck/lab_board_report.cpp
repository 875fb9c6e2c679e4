/*
 * Builds a one-line report on the lab board by walking the connection steps in order. It resolves
 * the board's address for the base, connects, receives a descriptor, maps the shared board region,
 * then reads its heartbeat and plug. Any step that fails ends the line with its reason. An empty
 * why after a failure means nothing is running; isOwnFailure separates problems on this side
 * ("cannot tell") from an answer that is ignored.
 */
#include "lab_board_report.h"

#include "board_address.h"
#include "board_region.h"

#include <cstdio>

#include <unistd.h>

namespace valmire {

namespace {
// English names for the reported plug; None reads as "nothing".
const char *plugName(SimulatedPlug plug)
{
    switch (plug) {
    case SimulatedPlug::LedBoard:
        return "the LED-and-switch board";
    case SimulatedPlug::Loopback:
        return "the loopback plug";
    case SimulatedPlug::SevenSegment:
        return "a seven-segment digit";
    case SimulatedPlug::FourDigits:
        return "four multiplexed seven-segment digits";
    case SimulatedPlug::CharacterLcd:
        return "a 16x2 character LCD";
    case SimulatedPlug::StepperMotor:
        return "a stepper motor";
    case SimulatedPlug::Printer:
        return "a printer";
    case SimulatedPlug::None:
        break;
    }
    return "nothing";
}
// As long as the library waits for a board's first answer.
constexpr int kAnswerWaitMs = 500;
} // namespace

std::string describeLabBoard(uint16_t base)
{
    char head[64];
    std::snprintf(head, sizeof head, "Lab board for the simulated port at 0x%X: ", base);
    std::string why;
    const std::optional<BoardAddress> address = boardAddress(base, why);
    if (!address)
        return head + ("none can be reached: " + why) + ".";
    const int call = connectToBoard(*address, why);
    if (call < 0 && isOwnFailure(why))
        return head + ("cannot tell: " + why) + ".";
    if (call < 0 && !why.empty())
        return head + ("none; what answers is ignored: " + why) + ".";
    if (call < 0)
        return head + std::string("none running (start lptlab-board to attach one).");
    bool pending = false;
    const int fd = receiveDescriptor(call, kAnswerWaitMs, pending, why);
    ::close(call);
    // pending means something connected but sent nothing within kAnswerWaitMs.
    if (pending)
        return head + std::string("one runs but does not answer (it may be stopped with Ctrl+Z).");
    if (fd < 0 && why.empty())
        return head + std::string("none running (start lptlab-board to attach one).");
    if (fd < 0 && isOwnFailure(why))
        return head + ("cannot tell: " + why) + ".";
    BoardLayout *board = fd >= 0 ? mapHandedBoard(fd, base, why) : nullptr;
    // The descriptor is closed after mapping, whether or not the mapping succeeded.
    if (fd >= 0)
        ::close(fd);
    if (!board)
        return head + ("none; what answers is ignored: " + why) + ".";
    // Heartbeat and plug are read before the region is unmapped; board must not be touched after
    // unmapBoardRegion.
    const bool alive = heartbeatIsCurrent(board->heartbeatNs.load(std::memory_order_acquire), monotonicNs());
    const SimulatedPlug plug = board->pins.load().plug;
    unmapBoardRegion(board);
    if (!alive)
        return head + std::string("one answers but shows no sign of life (its heartbeat is not current).");
    return head + ("attached, with " + std::string(plugName(plug)) + " plugged in.");
}

} // namespace valmire
