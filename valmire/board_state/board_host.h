// The lab board's side of the shared state: owns the shared memory for its
// base, answers the programs that look for it (board_address.h), and keeps
// itself alive in their eyes with a heartbeat. A small thread sleeps until
// a program's write wakes it (or the next heartbeat is due, ten times a
// second) and reports it, at most once per screen frame; an idle board costs
// next to nothing. The thread answering programs beats too, so that a
// watch thread held up by the work it reports does not stop the heart.
#pragma once

#include "board_address.h"
#include "board_layout.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace valmire {

class BoardHost {
public:
    // Serves base, or returns null with whyNot (English). anotherBoard is
    // set when the reason is a board of this user already serving base.
    static std::unique_ptr<BoardHost> create(uint16_t base, std::string &whyNot, bool *anotherBoard = nullptr);
    // Marks the board ended (programs fall back at once) and stops answering.
    ~BoardHost();
    BoardHost(const BoardHost &) = delete;
    BoardHost &operator=(const BoardHost &) = delete;

    BoardLayout &layout() { return *layout_; }
    SharedPins &pins() { return layout_->pins; }
    uint16_t base() const { return base_; }

    // Starts answering programs and beating. writesArrived is called on the
    // watch thread after programs wrote, at most once per screen frame
    // however fast the writes come. `shown` is pins().writes as read before
    // the caller last showed the pins: a thread the system starts late must
    // still announce the writes that came in the meantime.
    void start(uint32_t shown, std::function<void()> writesArrived);
    // Stops beating (programs fall back within kBoardDeadAfterNs) but goes on answering.
    void stopBeating();
    // Stops beating and answering, as a frozen board would.
    void stop();

    // Tells the programs the board is alive.
    void beat();
    // The longest time between two beats since start(), the one going on
    // included: past kBoardFrozenAfterNs, a program may have taken the board
    // for gone (a machine so loaded that neither beating thread ran) and
    // used its own port meanwhile.
    int64_t longestBeatGapNs() const;

    // When a board of this process first handed its memory to a program
    // (CLOCK_MONOTONIC ns, precise), 0 until one has: the moment a program
    // first used the port, for a process that serves one board to the one
    // program it runs (lptlab-check), whose start may be slow.
    static int64_t firstAnsweredNs();

private:
    BoardHost(uint16_t base, int regionFd, BoardLayout *layout, std::unique_ptr<BoardListener> listener, int stopFd)
        : base_(base), regionFd_(regionFd), layout_(layout), listener_(std::move(listener)), stopFd_(stopFd) {}
    void answerPrograms();
    void watchWrites(uint32_t shown, const std::function<void()> &writesArrived);

    uint16_t base_;
    int regionFd_;
    BoardLayout *layout_;
    std::unique_ptr<BoardListener> listener_;
    int stopFd_; // an eventfd that ends the answering thread
    std::atomic<bool> beating_{false};
    // Ours, not the shared heartbeat a program could scribble on.
    std::atomic<int64_t> lastBeatNs_{0};
    std::atomic<int64_t> longestGapNs_{0};
    std::thread answerer_;
    std::thread watcher_;
};

} // namespace valmire
