// Another program of the same user upsetting a lab board's logic trace, as
// any could: it asks the board for its memory, as the library does, and
// then does what the library never would.
//   trace_scribbler BASE head-back     moves the capture ring's head back
//   trace_scribbler BASE clear-flag    clears the recording flag, and changes
//                                      the data latch without a record
//   trace_scribbler BASE stamp-max     adds a whole record stamped INT64_MAX
//   trace_scribbler BASE noise MS      for MS milliseconds writes random
//                                      records, stamps and heads into the
//                                      ring, and random bytes into the plug
//                                      and the part's switches
#include "board_address.h"
#include "board_layout.h"
#include "board_region.h"
#include "pin_levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <limits>
#include <random>

#include <unistd.h>

using namespace valmire;

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: trace_scribbler BASE head-back|clear-flag|stamp-max|noise MS\n");
        return 2;
    }
    const auto base = static_cast<uint16_t>(std::strtol(argv[1], nullptr, 0));
    std::string why;
    const auto address = boardAddress(base, why);
    const int socket = address ? connectToBoard(*address, why) : -1;
    bool pending = false;
    const int fd = socket >= 0 ? receiveDescriptor(socket, 5000, pending, why) : -1;
    BoardLayout *board = fd >= 0 ? mapHandedBoard(fd, base, why) : nullptr;
    if (!board) {
        std::fprintf(stderr, "trace_scribbler: no board for 0x%X: %s\n", base, why.c_str());
        return 1;
    }
    CaptureRingLayout &ring = boardTrace(*board);
    const std::string deed = argv[2];
    if (deed == "head-back") {
        ring.head.fetch_sub(CaptureRingLayout::kSlots / 2);
    } else if (deed == "clear-flag") {
        ring.recording.store(0);
        board->pins.dataLatch.store(0x77);
    } else if (deed == "stamp-max") {
        captureRecord(ring, std::numeric_limits<int64_t>::max(), pinLevelWord(board->pins.load()) ^ pinBit(2));
    } else if (deed == "noise" && argc == 4) {
        std::mt19937_64 random(42);
        const uint8_t plug = board->pins.plug.load();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[3]));
        while (std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 1000; ++i) {
                const uint64_t r = random();
                CaptureSlot &slot = ring.cells[r & CaptureRingLayout::kMask];
                switch (r >> 60) {
                case 0: // a record whole in every check, at any time, with any levels
                    captureRecord(ring, static_cast<int64_t>(random()), static_cast<uint32_t>(random()));
                    break;
                case 1:
                    ring.head.store(random());
                    break;
                case 2:
                    board->pins.plug.store(static_cast<uint8_t>(r >> 8));
                    board->pins.panelSwitches.store(static_cast<uint8_t>(r >> 16));
                    break;
                default:
                    slot.stamp.store(random());
                    slot.timeNs.store(static_cast<int64_t>(random()));
                    slot.levels.store(static_cast<uint32_t>(random()));
                    slot.check.store(static_cast<uint32_t>(random()));
                }
            }
        }
        board->pins.plug.store(plug); // the board's choice again, for what follows
    } else {
        std::fprintf(stderr, "trace_scribbler: no such deed %s\n", argv[2]);
        return 2;
    }
    return 0;
}
