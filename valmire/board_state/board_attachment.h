// The library's link to a lab board running for its simulated base: attaches
// when one starts (also after the program), falls back to the port's own
// pins when it ends, dies or freezes. Any number of threads may use it at
// once, with no lock and no system call in steady state:
//  - every access goes through one page at a fixed address, the view, which
//    maps either the board's memory or the port's own (a memfd of its own,
//    laid out the same). Switching maps the other over it in one step, so a
//    thread that still holds the view reads and writes valid memory: the
//    old side's or the new one's, never an unmapped page;
//  - the board's liveness is its heartbeat against a vDSO clock; a late
//    one (a loaded machine) costs a call to the board every kRescanNs,
//    to see whether its process still listens, until kBoardFrozenAfterNs;
//  - attaching and falling back take a mutex, tried only: a thread that
//    finds it taken goes on with the view as it is. While no board is
//    attached, a board is looked for at most every kRescanNs.
// Newest write wins: on attaching, whichever side (the board, or this
// program while it was without one) holds the newer write gives the latch
// and control to the other; on falling back, the port keeps the board's.
#pragma once

#include "board_layout.h"
#include "event_report.h"

#include <atomic>
#include <mutex>
#include <string>

namespace valmire {

class BoardAttachment {
public:
    static constexpr int64_t kRescanNs = 250'000'000;
    // How long a board that accepted the call may take to answer: longer for
    // the first look, which decides what the program's first read sees.
    static constexpr int kFirstAnswerWaitMs = 500;
    static constexpr int kAnswerWaitMs = 100;

    // Looks for a board at the first access.
    BoardAttachment(uint16_t base, SimulatedPlug plug);
    ~BoardAttachment();
    BoardAttachment(const BoardAttachment &) = delete;
    BoardAttachment &operator=(const BoardAttachment &) = delete;

    // The state to use now: the running board's, or the port's own. nowNs
    // is set to the time read, for recordWrite.
    BoardLayout &current(int64_t &nowNs)
    {
        nowNs = monotonicNs();
        if (!attached_.load(std::memory_order_acquire)
            || !heartbeatIsCurrent(view_->heartbeatNs.load(std::memory_order_acquire), nowNs))
            slowPath(nowNs);
        if (nowNs >= report_.nextDueNs())
            sayDueLines(nowNs);
        return *view_;
    }

    // After a write into state.pins: dates it and wakes a sleeping board.
    static void recordWrite(BoardLayout &state, int64_t nowNs)
    {
        state.lastWriteNs.store(nowNs, std::memory_order_release);
        state.pins.noteWrite();
    }

    bool attached() const { return attached_.load(std::memory_order_acquire); }

private:
    void slowPath(int64_t nowNs);
    void lookForBoard(int64_t nowNs);
    void attach(int fd, BoardLayout *board, int64_t nowNs);
    void fallBack(int64_t nowNs);
    // Whether the attached board's process still takes calls (it may just not have run lately).
    bool boardStillListens() const;
    void refuse(const std::string &why, int64_t nowNs);
    // The line for a board that cannot be attached, for why.
    std::string aboutTheBoard(const std::string &why) const;
    // Says the lines held back whose time has come, so that the last one tells how things stand.
    void sayDueLines(int64_t nowNs);

    const uint16_t base_;
    BoardLayout *view_ = nullptr; // fixed for the attachment's life
    std::atomic<bool> attached_{false};
    std::atomic<int64_t> nextScanNs_{0};

    // Under mutex_:
    std::mutex mutex_;
    int ownFd_ = -1;
    BoardLayout *own_ = nullptr;   // the port's own state, always mapped here too
    BoardLayout *board_ = nullptr; // the attached board's memory, mapped apart from the view
    int calling_ = -1;             // a call to a board that has not answered yet
    bool firstLook_ = true;
    int64_t nextListenLookNs_ = 0; // while the heartbeat is late, the board's process is asked this often
    std::string lastRefusal_;      // said once, not at every look
    EventReport report_;
};

} // namespace valmire
