#include "peripheral_run.h"

namespace valmire {

PeripheralRun::PeripheralRun(SimulatedPlug plug, const CaptureRingLayout &ring, int64_t realNowNs, uint32_t levelsNow)
    : ring_(ring), reader_(ring), part_(plug, realNowNs, levelsNow)
{
}

void PeripheralRun::catchUp(int64_t realNowNs, uint8_t panel)
{
    // A ring's worth at most per call, so a flood of writes never holds the caller for long.
    reader_.drain(*this, realNowNs);
    part_.panel(realNowNs, panel);
}

uint64_t PeripheralRun::behind() const { return ring_.head.load(std::memory_order_relaxed) - reader_.nextTicket(); }

void PeripheralRun::record(int64_t timeNs, uint32_t levels) { part_.write(timeNs, levels); }

void PeripheralRun::lost(uint64_t records) { part_.missed(records); }

void PeripheralRun::lostUncounted() { part_.missed(0); }

} // namespace valmire
