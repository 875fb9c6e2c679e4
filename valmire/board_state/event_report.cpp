#include "event_report.h"

#include "report.h"

#include <algorithm>

namespace valmire {

void EventReport::say(BoardEvent kind, const std::string &line, int64_t nowNs)
{
    Kind &of = kinds_[static_cast<std::size_t>(kind)];
    if (of.said && nowNs - of.lastNs < kQuietNs) {
        ++of.leftOut;
        of.held = line;
        of.heldNs = nowNs;
    } else {
        speak(of, line, of.leftOut, nowNs, nowNs);
    }
    updateNextDue();
}

void EventReport::sayDue(int64_t nowNs) { sayHeld(nowNs, nowNs); }

void EventReport::sayAllHeld() { sayHeld(kNothingHeld, 0); }

void EventReport::speak(Kind &of, const std::string &line, long leftOut, int64_t lineNs, int64_t nowNs)
{
    warn(leftOut == 0 ? line
                      : line + " (" + std::to_string(leftOut) + " more like this left out in the "
                            + std::to_string(kQuietNs / 1'000'000'000) + " s before)");
    of.said = true;
    of.lastNs = nowNs;
    of.leftOut = 0;
    of.held.clear();
    // Lines held of other kinds are older news now: only their count waits for their next line.
    for (Kind &other : kinds_)
        if (!other.held.empty() && other.heldNs <= lineNs)
            other.held.clear();
}

void EventReport::sayHeld(int64_t dueBy, int64_t nowNs)
{
    if (nextDueNs() > dueBy)
        return;
    // Oldest first, so that the newest has the last word.
    for (;;) {
        Kind *oldest = nullptr;
        for (Kind &of : kinds_)
            if (!of.held.empty() && (dueBy == kNothingHeld || of.lastNs + kQuietNs <= dueBy)
                && (!oldest || of.heldNs < oldest->heldNs))
                oldest = &of;
        if (!oldest)
            break;
        // The held line is said now; the others of its kind were left out.
        const std::string line = oldest->held;
        speak(*oldest, line, oldest->leftOut - 1, oldest->heldNs, std::max(nowNs, oldest->heldNs));
    }
    updateNextDue();
}

void EventReport::updateNextDue()
{
    int64_t next = kNothingHeld;
    for (const Kind &of : kinds_)
        if (!of.held.empty())
            next = std::min(next, of.lastNs + kQuietNs);
    nextDueNs_.store(next, std::memory_order_relaxed);
}

} // namespace valmire
