#include "peripheral_run.h"

#include "peripheral_catalog.h"

#include <algorithm>

namespace valmire {

PeripheralRun::PeripheralRun(SimulatedPlug plug, const CaptureRingLayout &ring, int64_t realNowNs, uint32_t levelsNow)
    : plug_(plug), ring_(ring), reader_(ring), part_(makePeripheral(plug)), levels_(levelsNow & kOutputPinMask),
      lastRealNs_(realNowNs)
{
    part_->pinsChanged(clock_.date(realNowNs), levels_);
}

void PeripheralRun::catchUp(int64_t realNowNs, uint8_t panel)
{
    // A ring's worth at most per call, so a flood of writes never holds the caller for long.
    reader_.drain(*this, realNowNs);
    if (panel != panel_) {
        panel_ = panel;
        part_->panelChanged(clock_.readAt(std::max(realNowNs, lastRealNs_)), panel);
    }
}

uint64_t PeripheralRun::behind() const { return ring_.head.load(std::memory_order_relaxed) - reader_.nextTicket(); }

void PeripheralRun::record(int64_t timeNs, uint32_t levels)
{
    // Every write takes the port's time, whether or not it changed a pin.
    const int64_t at = clock_.date(timeNs);
    lastRealNs_ = timeNs;
    levels &= kOutputPinMask;
    if (levels == levels_)
        return;
    levels_ = levels;
    ++changes_;
    part_->pinsChanged(at, levels);
}

void PeripheralRun::lost(uint64_t records)
{
    clock_.restart();
    part_->missed(clock_.readAt(lastRealNs_), records);
}

void PeripheralRun::lostUncounted()
{
    clock_.restart();
    part_->missed(clock_.readAt(lastRealNs_), 0);
}

} // namespace valmire
