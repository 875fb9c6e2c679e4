/*
 * Dates each write, panel change and missed-write report on the port's clock before passing it to
 * the part made for the plug. A write that leaves the masked output pins unchanged still moves the
 * last times forward, but it is neither passed on nor counted.
 */
#include "clocked_part.h"

#include "peripheral_catalog.h"

#include <algorithm>

namespace valmire {

ClockedPart::ClockedPart(SimulatedPlug plug, int64_t realNowNs, uint32_t levelsNow)
    : plug_(plug), part_(makePeripheral(plug)), levels_(levelsNow & kOutputPinMask), lastRealNs_(realNowNs),
      lastPortNs_(clock_.date(realNowNs))
{
    part_->pinsChanged(lastPortNs_, levels_);
}

void ClockedPart::write(int64_t realNs, uint32_t levels)
{
    // Every write takes the port's time, whether or not it changed a pin.
    lastPortNs_ = clock_.date(realNs);
    lastRealNs_ = realNs;
    levels &= kOutputPinMask;
    if (levels == levels_)
        return;
    levels_ = levels;
    ++changes_;
    part_->pinsChanged(lastPortNs_, levels);
}

void ClockedPart::missed(uint64_t count)
{
    clock_.restart();
    part_->missed(clock_.readAt(lastRealNs_), count);
}

void ClockedPart::panel(int64_t realNowNs, uint8_t panel)
{
    if (panel == panel_)
        return;
    panel_ = panel;
    // Taking the later of the two times means the panel change is never dated before a write the
    // part has already heard.
    part_->panelChanged(clock_.readAt(std::max(realNowNs, lastRealNs_)), panel);
}

} // namespace valmire
