#include "board_attachment.h"

#include "board_address.h"
#include "board_region.h"
#include "pin_levels.h"
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace valmire {

namespace {

std::string baseText(uint16_t base)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", base);
    return text;
}

// Copies what a program writes from one side to the other, date last.
void copyWrites(const BoardLayout &from, BoardLayout &to, int64_t writtenNs)
{
    constexpr auto order = std::memory_order_acquire;
    to.pins.dataLatch.store(from.pins.dataLatch.load(order), std::memory_order_release);
    to.pins.control.store(from.pins.control.load(order), std::memory_order_release);
    to.lastWriteNs.store(writtenNs, std::memory_order_release);
}

// The latch and control a program brings to a board change its pins as any
// write does, so a board recording its trace gets them as a change too.
void bringWrites(const BoardLayout &from, BoardLayout &board, int64_t writtenNs)
{
    copyWrites(from, board, writtenNs);
    CaptureRingLayout &trace = boardTrace(board);
    if (trace.recording.load(std::memory_order_relaxed))
        captureRecord(trace, captureClockNs(), capturedLevelWord(board.pins.load()));
    board.pins.noteWrite();
}

} // namespace

BoardAttachment::BoardAttachment(uint16_t base, SimulatedPlug plug) : base_(base)
{
    std::string why;
    // The port's own state is a board region too, so that it can be mapped over the view.
    ownFd_ = createBoardRegion(base, RegionUse::PortAlone, why);
    own_ = ownFd_ >= 0 ? mapBoardRegion(ownFd_) : nullptr;
    view_ = own_ ? mapBoardRegion(ownFd_) : nullptr;
    if (!view_) {
        warn("the simulated port cannot use a lab board: " + (why.empty() ? std::string(std::strerror(errno)) : why));
        // Plain private memory then, for the port alone.
        void *memory = ::mmap(nullptr, kBoardRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        view_ = memory == MAP_FAILED ? nullptr : new (memory) BoardLayout{};
        if (!view_)
            throw std::bad_alloc();
    }
    view_->pins.plug.store(static_cast<uint8_t>(plug));
}

BoardAttachment::~BoardAttachment()
{
    // The program ends: what was held back is said now, or never.
    report_.sayAllHeld();
    if (calling_ >= 0)
        ::close(calling_);
    unmapBoardRegion(board_);
    unmapBoardRegion(own_);
    unmapBoardRegion(view_);
    if (ownFd_ >= 0)
        ::close(ownFd_);
}

void BoardAttachment::slowPath(int64_t nowNs)
{
    const bool attached = attached_.load(std::memory_order_acquire);
    if (!own_ || base_ == 0 || (!attached && nowNs < nextScanNs_.load(std::memory_order_relaxed)))
        return;
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock)
        return; // another thread is at it; the view stays valid meanwhile
    nowNs = monotonicNs();
    if (attached_.load(std::memory_order_acquire)) {
        const int64_t beat = board_->heartbeatNs.load(std::memory_order_acquire);
        if (heartbeatIsCurrent(beat, nowNs))
            return;
        // Late, not ended: gone only if its process no longer listens, or
        // after kBoardFrozenAfterNs whatever it does.
        if (heartbeatIsCurrent(beat, nowNs, kBoardFrozenAfterNs)) {
            if (nowNs < nextListenLookNs_)
                return;
            nextListenLookNs_ = nowNs + kRescanNs;
            if (boardStillListens())
                return;
        }
        fallBack(nowNs);
        return;
    }
    if (nowNs < nextScanNs_.load(std::memory_order_relaxed))
        return;
    nextScanNs_.store(nowNs + kRescanNs, std::memory_order_relaxed);
    lookForBoard(nowNs);
}

bool BoardAttachment::boardStillListens() const
{
    std::string why;
    const std::optional<BoardAddress> address = boardAddress(base_, why);
    if (!address)
        return false;
    bool queueFull = false;
    const int call = connectToBoard(*address, why, &queueFull);
    if (call >= 0)
        ::close(call); // queued unanswered: the board hands its memory to nobody when it runs again
    return call >= 0 || queueFull;
}

void BoardAttachment::lookForBoard(int64_t nowNs)
{
    std::string why;
    int waitMs = 0;
    if (calling_ < 0) {
        const std::optional<BoardAddress> address = boardAddress(base_, why);
        if (address)
            calling_ = connectToBoard(*address, why);
        if (calling_ < 0) {
            if (why.empty())
                lastRefusal_.clear(); // no board: the next refusal is news
            else
                refuse(address ? aboutTheBoard(why) : why, nowNs);
            firstLook_ = false;
            return;
        }
        waitMs = firstLook_ ? kFirstAnswerWaitMs : kAnswerWaitMs;
    }
    firstLook_ = false;
    bool pending = false;
    const int fd = receiveDescriptor(calling_, waitMs, pending, why);
    if (pending)
        return; // a frozen or busy board: asked again at the next look, without waiting
    ::close(calling_);
    calling_ = -1;
    if (fd < 0 && why.empty())
        return; // it ended before it answered
    BoardLayout *board = fd >= 0 ? mapHandedBoard(fd, base_, why) : nullptr;
    if (board && !heartbeatIsCurrent(board->heartbeatNs.load(std::memory_order_acquire), monotonicNs()))
        why = "its heartbeat is not current";
    if (board && why.empty()) {
        attach(fd, board, nowNs);
    } else {
        unmapBoardRegion(board);
        refuse(aboutTheBoard(why), nowNs);
    }
    if (fd >= 0)
        ::close(fd);
}

void BoardAttachment::attach(int fd, BoardLayout *board, int64_t nowNs)
{
    // Newest write wins: a program that has written nothing (0) takes the board's.
    const int64_t ownWrite = own_->lastWriteNs.load(std::memory_order_acquire);
    if (ownWrite > board->lastWriteNs.load(std::memory_order_acquire))
        bringWrites(*own_, *board, ownWrite);
    if (!mapBoardRegion(fd, view_)) {
        // The view still maps the port's own memory.
        unmapBoardRegion(board);
        refuse("cannot map the lab board's memory: " + std::string(std::strerror(errno)), nowNs);
        return;
    }
    board_ = board;
    attached_.store(true, std::memory_order_release);
    // A write another thread made to the port's own memory while the view switched.
    const int64_t lateWrite = own_->lastWriteNs.load(std::memory_order_acquire);
    if (lateWrite != ownWrite && lateWrite > board->lastWriteNs.load(std::memory_order_acquire))
        bringWrites(*own_, *board, lateWrite);
    lastRefusal_.clear();
    report_.say(BoardEvent::Attached, "the lab board for " + baseText(base_) + " is attached", nowNs);
}

void BoardAttachment::fallBack(int64_t nowNs)
{
    // The port keeps the latch and control the board held, as a real port
    // keeps its registers when a board is unplugged.
    const int64_t boardWrite = board_->lastWriteNs.load(std::memory_order_acquire);
    copyWrites(*board_, *own_, boardWrite);
    if (!mapBoardRegion(ownFd_, view_))
        return; // still the board's memory: tried again at the next access
    attached_.store(false, std::memory_order_release);
    // A write another thread made to the board's memory while the view switched.
    const int64_t lateWrite = board_->lastWriteNs.load(std::memory_order_acquire);
    if (lateWrite != boardWrite && own_->lastWriteNs.load(std::memory_order_acquire) == boardWrite)
        copyWrites(*board_, *own_, lateWrite);
    unmapBoardRegion(board_);
    board_ = nullptr;
    nextScanNs_.store(nowNs + kRescanNs, std::memory_order_relaxed);
    report_.say(BoardEvent::Stopped, "the lab board for " + baseText(base_) + " has stopped; nothing is attached now",
                nowNs);
}

void BoardAttachment::sayDueLines(int64_t nowNs)
{
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock)
        report_.sayDue(nowNs); // else at the next access
}

std::string BoardAttachment::aboutTheBoard(const std::string &why) const
{
    // This program's own failure is not blamed on whatever answers.
    return (isOwnFailure(why) ? "looking for the lab board for " : "ignoring what answers for the lab board for ")
         + baseText(base_) + ": " + why + "; nothing is attached";
}

void BoardAttachment::refuse(const std::string &why, int64_t nowNs)
{
    if (why == lastRefusal_)
        return;
    lastRefusal_ = why;
    report_.say(BoardEvent::Refused, why, nowNs);
}

} // namespace valmire
