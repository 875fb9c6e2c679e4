/*
 * Keeps the port's pins in memory through a BoardAttachment. When the plugged part drives input
 * pins, reads also need its answer, computed by a PeripheralRun that replays the board's capture
 * ring. Writes store the data latch or the writable control bits, start the run before the first
 * write and keep it within reach of the ring's head. Reads first try a lock-free cached steady
 * answer guarded by a sequence count. Only on a miss do they take partMutex_, read the precise
 * clock and catch the run up; part_ and the cache change only under that lock.
 */
#include "simulated_port.h"

#include "bios_data_area.h"
#include "peripheral_catalog.h"
#include "peripheral_run.h"
#include "pin_levels.h"
#include "port_bits.h"

#include <algorithm>
#include <cstdio>

namespace valmire {

SimulatedPort::SimulatedPort(uint16_t base, SimulatedPlug plug) : base_(base), plug_(plug), board_(base, plug) {}

SimulatedPort::~SimulatedPort() = default;

// A plug that drives no inputs drops the run, and a new or changed plug gets a run seeded from the
// current pin levels. partReadUpTo_ is published so keepUp can judge the lag without the lock.
PeripheralRun *SimulatedPort::runFor(BoardLayout &state, SimulatedPlug plug, int64_t realNowNs)
{
    if (!drivesInputs(plug)) {
        part_.reset();
        hasPart_.store(false, std::memory_order_relaxed);
        return nullptr;
    }
    CaptureRingLayout &ring = boardTrace(state);
    if (!part_ || part_->plug() != plug) {
        part_ = std::make_unique<PeripheralRun>(plug, ring, realNowNs, pinLevelWord(state.pins.load()));
        hasPart_.store(true, std::memory_order_relaxed);
    }
    part_->catchUp(realNowNs, state.pins.panelSwitches.load(std::memory_order_relaxed));
    partReadUpTo_.store(part_->readUpTo(), std::memory_order_relaxed);
    return part_.get();
}

bool SimulatedPort::steadyAnswer(const ConnectorState &pins, uint64_t head, int64_t coarseNowNs, PinDrive &drive) const
{
    // Seqlock read: an odd count means a writer is mid-update, so the cache is refused.
    const uint32_t before = steady_.sequence.load(std::memory_order_acquire);
    if (before & 1)
        return false;
    const bool holds = steady_.head.load(std::memory_order_relaxed) == head
                    && steady_.plug.load(std::memory_order_relaxed) == static_cast<uint8_t>(pins.plug)
                    && steady_.panel.load(std::memory_order_relaxed) == pins.panelSwitches
                    // The coarse clock is never ahead of the precise one.
                    && coarseNowNs >= steady_.steadyFromNs.load(std::memory_order_relaxed);
    drive = {steady_.mask.load(std::memory_order_relaxed), steady_.levels.load(std::memory_order_relaxed)};
    // Orders the field loads before the second count load. A count that moved means a writer
    // overlapped, and the fields may be mixed.
    std::atomic_thread_fence(std::memory_order_acquire);
    return holds && steady_.sequence.load(std::memory_order_relaxed) == before;
}

void SimulatedPort::keepSteadyAnswer(const ConnectorState &pins, uint64_t head, const PinDrive &drive, int64_t steadyFromNs)
{
    // There is only one writer at a time, under partMutex_: the count goes odd, the fields change,
    // then it is even again. For example, 4 becomes 5, then 6, and a reader that saw 4 and then 6
    // discards what it read.
    const uint32_t sequence = steady_.sequence.load(std::memory_order_relaxed);
    steady_.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    steady_.head.store(head, std::memory_order_relaxed);
    steady_.plug.store(static_cast<uint8_t>(pins.plug), std::memory_order_relaxed);
    steady_.panel.store(pins.panelSwitches, std::memory_order_relaxed);
    steady_.steadyFromNs.store(steadyFromNs, std::memory_order_relaxed);
    steady_.mask.store(drive.mask, std::memory_order_relaxed);
    steady_.levels.store(drive.levels, std::memory_order_relaxed);
    steady_.sequence.store(sequence + 2, std::memory_order_release);
}

ConnectorState SimulatedPort::pinsForRead(BoardLayout &state, int64_t coarseNowNs)
{
    ConnectorState pins = state.pins.load();
    // hasPart_ also lets reads go on after the plug changes away from such a part, so runFor gets
    // the chance to drop the run.
    if (!drivesInputs(pins.plug) && !hasPart_.load(std::memory_order_relaxed))
        return pins; // nothing to answer: no lock, no clock
    const uint64_t head = boardTrace(state).head.load(std::memory_order_acquire);
    PinDrive drive;
    if (!steadyAnswer(pins, head, coarseNowNs, drive)) {
        const std::lock_guard lock(partMutex_);
        const int64_t now = captureClockNs();
        if (PeripheralRun *run = runFor(state, pins.plug, now)) {
            drive = run->drives(now, pins.panelSwitches);
            // Kept only when the run took in every record up to head: the
            // answer from the moment it no longer changes.
            const int64_t steadyFrom = run->part().steadyFrom();
            // steadyFrom of INT64_MAX means the part has not settled. The drive kept is taken at
            // the later of steadyFrom and now in port time, so it is what any later read would
            // get.
            if (run->readUpTo() >= head && steadyFrom != INT64_MAX)
                keepSteadyAnswer(pins, head,
                                 run->part().drives(std::max(steadyFrom, run->portTime(now)), pins.panelSwitches),
                                 steadyFrom);
        } else {
            drive = {};
        }
    }
    pins.drivenMask = drive.mask;
    pins.drivenLevels = drive.levels;
    return pins;
}

void SimulatedPort::keepUp(BoardLayout &state)
{
    if (!hasPart_.load(std::memory_order_relaxed))
        return;
    // No lock while it keeps up; catches up long before a ring's worth is written.
    constexpr uint64_t kCatchUpEvery = CaptureRingLayout::kSlots / 16;
    // This is the unsigned lag between the ring's head and what the run has read. The lock is
    // taken only once the lag reaches a sixteenth of the ring.
    if (boardTrace(state).head.load(std::memory_order_relaxed) - partReadUpTo_.load(std::memory_order_relaxed)
        < kCatchUpEvery)
        return;
    const std::lock_guard lock(partMutex_);
    // Checked again under the lock, since a read may have dropped the run after hasPart_ was seen.
    if (part_)
        runFor(state, state.pins.load().plug, captureClockNs());
}

void SimulatedPort::startPart(BoardLayout &state)
{
    // A part that answers reads follows the program from its first write,
    // not its first read: an LCD's 4-bit mode, set before the program ever
    // reads the busy flag, decides how it takes what comes next.
    if (hasPart_.load(std::memory_order_relaxed) || !drivesInputs(state.pins.load().plug))
        return;
    const std::lock_guard lock(partMutex_);
    runFor(state, state.pins.load().plug, captureClockNs());
}

bool SimulatedPort::isRegister(uint16_t address, uint16_t offset) const
{
    return registerOffset(base_, address) == offset; // no wrap past 0xFFFF
}

uint8_t SimulatedPort::readRegister(uint16_t address)
{
    int64_t now = 0;
    if (isRegister(address, kDataOffset)) {
        BoardLayout &state = board_.current(now);
        return dataPinLevels(pinsForRead(state, now));
    }
    if (isRegister(address, kStatusOffset)) {
        BoardLayout &state = board_.current(now);
        return pinsToStatus(statusPinLevels(pinsForRead(state, now)));
    }
    // No part's answer is needed here: the register is what the program last wrote, masked to the
    // writable bits, with the unused high bits set.
    if (isRegister(address, kControlOffset))
        return board_.current(now).pins.control.load(std::memory_order_acquire) | control::kUnusedHigh;
    return kEmptyBus;
}

void SimulatedPort::writeRegister(uint16_t address, uint8_t value)
{
    const bool data = isRegister(address, kDataOffset);
    if (!data && !isRegister(address, kControlOffset))
        return; // the status register is read-only; other addresses have nothing behind them
    int64_t now = 0;
    BoardLayout &state = board_.current(now);
    // Called before the store, so the run starts from the pins as they were before this write.
    startPart(state);
    if (data)
        state.pins.dataLatch.store(value, std::memory_order_release);
    else
        state.pins.control.store(value & control::kWritable, std::memory_order_release);
    // While a board records a trace, the pins' levels now, timed to the ns.
    CaptureRingLayout &trace = boardTrace(state);
    if (trace.recording.load(std::memory_order_relaxed))
        captureRecord(trace, captureClockNs(), capturedLevelWord(state.pins.load()));
    BoardAttachment::recordWrite(state, now);
    keepUp(state);
}

uint16_t SimulatedPort::biosWord(uint32_t physical) const
{
    return physical == kLpt1BaseWord ? base_ : 0;
}

std::string SimulatedPort::describe() const
{
    char line[160];
    std::snprintf(line, sizeof line, "simulated parallel port at 0x%X%s", base_,
                  plug_ == SimulatedPlug::Loopback ? " with a loopback plug" : "");
    return line;
}

} // namespace valmire
