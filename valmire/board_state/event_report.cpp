#include "event_report.h"

#include "report.h"

namespace valmire {

void EventReport::say(BoardEvent kind, const std::string &line, int64_t nowNs)
{
    Kind &of = kinds_[static_cast<std::size_t>(kind)];
    if (of.said && nowNs - of.lastNs < kQuietNs) {
        ++of.leftOut;
        return;
    }
    warn(of.leftOut == 0 ? line
                         : line + " (" + std::to_string(of.leftOut) + " more like this left out in the "
                               + std::to_string(kQuietNs / 1'000'000'000) + " s before)");
    of = {true, nowNs, 0};
}

} // namespace valmire
