#include "simulated_port.h"

#include "bios_data_area.h"
#include "peripheral_catalog.h"
#include "peripheral_run.h"
#include "pin_levels.h"
#include "port_bits.h"

#include <cstdio>

namespace valmire {

SimulatedPort::SimulatedPort(uint16_t base, SimulatedPlug plug) : base_(base), plug_(plug), board_(base, plug) {}

SimulatedPort::~SimulatedPort() = default;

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
    return part_.get();
}

ConnectorState SimulatedPort::pinsForRead(BoardLayout &state)
{
    ConnectorState pins = state.pins.load();
    if (!drivesInputs(pins.plug) && !hasPart_.load(std::memory_order_relaxed))
        return pins; // nothing to answer: no lock, no clock
    const std::lock_guard lock(partMutex_);
    const int64_t now = captureClockNs();
    if (PeripheralRun *run = runFor(state, pins.plug, now)) {
        const PinDrive drive = run->drives(now, pins.panelSwitches);
        pins.drivenMask = drive.mask;
        pins.drivenLevels = drive.levels;
    }
    return pins;
}

void SimulatedPort::keepUp(BoardLayout &state)
{
    if (!hasPart_.load(std::memory_order_relaxed))
        return;
    // Cheap while it keeps up; catches up long before a ring's worth is written.
    constexpr uint64_t kCatchUpEvery = CaptureRingLayout::kSlots / 16;
    const std::lock_guard lock(partMutex_);
    if (part_ && part_->behind() >= kCatchUpEvery)
        runFor(state, state.pins.load().plug, captureClockNs());
}

bool SimulatedPort::isRegister(uint16_t address, uint16_t offset) const
{
    return registerOffset(base_, address) == offset; // no wrap past 0xFFFF
}

uint8_t SimulatedPort::readRegister(uint16_t address)
{
    int64_t now = 0;
    if (isRegister(address, kDataOffset))
        return dataPinLevels(pinsForRead(board_.current(now)));
    if (isRegister(address, kStatusOffset))
        return pinsToStatus(statusPinLevels(pinsForRead(board_.current(now))));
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
    if (data)
        state.pins.dataLatch.store(value, std::memory_order_release);
    else
        state.pins.control.store(value & control::kWritable, std::memory_order_release);
    // While a board records a trace, the pins' levels now, timed to the ns.
    CaptureRingLayout &trace = boardTrace(state);
    if (trace.recording.load(std::memory_order_relaxed))
        captureRecord(trace, captureClockNs(), pinLevelWord(state.pins.load()));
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
