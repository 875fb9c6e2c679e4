// Another program of the same user upsetting a lab board's logic trace, as
// any could: it asks the board for its memory, as the library does, and
// then does what the library never would.
//   trace_scribbler BASE head-back     moves the capture ring's head back
//   trace_scribbler BASE clear-flag    clears the recording flag, and changes
//                                      the data latch without a record
//   trace_scribbler BASE stamp-max     adds a whole record stamped INT64_MAX
#include "board_address.h"
#include "board_layout.h"
#include "board_region.h"
#include "pin_levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <unistd.h>

using namespace valmire;

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: trace_scribbler BASE head-back|clear-flag|stamp-max\n");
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
    } else {
        std::fprintf(stderr, "trace_scribbler: no such deed %s\n", argv[2]);
        return 2;
    }
    return 0;
}
