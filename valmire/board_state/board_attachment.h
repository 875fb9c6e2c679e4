// The library's link to a lab board running for its simulated base: attaches
// when one starts (also after the program), falls back to the port's own
// pins when it ends, dies or freezes. Checking costs no system call: the
// board's heartbeat is compared with a vDSO clock; only while no board is
// attached is the file looked for, at most every kRescanNs.
#pragma once

#include "board_file.h"
#include "pin_levels.h"

#include <memory>
#include <string>

namespace valmire {

class BoardAttachment {
public:
    static constexpr int64_t kRescanNs = 250'000'000;

    explicit BoardAttachment(uint16_t base) : base_(base) {}

    // The pins to use now: the running board's, or `own` when none runs.
    // On falling back, own takes over the board's latch and control, as the
    // port keeps its registers when a board is unplugged.
    SharedPins &pins(SharedPins &own)
    {
        if (board_ && board_->boardAlive(monotonicNs()))
            return board_->pins();
        return slowPath(own);
    }

    bool attached() const { return board_ != nullptr; }

    // After a write to the board's pins: while the board records a trace,
    // the pins' levels now, timed by the monotonic clock (no system call).
    void captureWrite()
    {
        CaptureRingLayout &ring = board_->trace();
        if (ring.recording.load(std::memory_order_relaxed))
            captureRecord(ring, captureClockNs(), pinLevelWord(board_->pins().load()));
    }

private:
    SharedPins &slowPath(SharedPins &own);

    uint16_t base_;
    std::unique_ptr<MappedBoardFile> board_;
    int64_t nextScanNs_ = 0;
    std::string lastRefusal_; // said once, not at every rescan
};

} // namespace valmire
