#include "board_attachment.h"

#include <cstdio>

namespace valmire {

SharedPins &BoardAttachment::slowPath(SharedPins &own)
{
    const int64_t now = monotonicNs();
    if (board_) {
        constexpr auto order = std::memory_order_relaxed;
        own.dataLatch.store(board_->pins().dataLatch.load(order), order);
        own.control.store(board_->pins().control.load(order), order);
        std::fprintf(stderr, "VALMIRE: the lab board for 0x%X has stopped; nothing is attached now\n", base_);
        board_.reset();
        nextScanNs_ = now + kRescanNs;
        return own;
    }
    if (base_ == 0 || now < nextScanNs_)
        return own;
    nextScanNs_ = now + kRescanNs;

    std::string whyRefused;
    auto board = attachBoardFile(base_, whyRefused);
    if (!whyRefused.empty() && whyRefused != lastRefusal_)
        std::fprintf(stderr, "VALMIRE: ignoring the lab board file %s; nothing is attached\n", whyRefused.c_str());
    lastRefusal_ = whyRefused;
    // A file left by a board that died is no board.
    if (!board || !board->boardAlive(now))
        return own;
    board_ = std::move(board);
    std::fprintf(stderr, "VALMIRE: the lab board for 0x%X is attached (%s)\n", base_, board_->path().c_str());
    return board_->pins();
}

} // namespace valmire
