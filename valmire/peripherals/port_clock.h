// The port's clock, on which the board's parts judge a program's timing.
// On the lab PC's real port every register access is an ISA/LPC I/O cycle
// of about a microsecond, so a program that writes the data and then
// /STROBE at once still gives the printer a microsecond of setup, and an E
// pulse made of two consecutive writes is long enough for an LCD. The
// simulated port's accesses take a few tens of ns. Rather than slow every
// access down (which would cost every program that microsecond), each write
// is dated at least kAccessNs after the one before: a program is judged as
// on the real port, and one too fast for the part there is too fast here.
//
// A flood of writes runs the port's clock ahead of the real one; it never
// runs more than kMostAheadNs ahead, so a part never answers a read as of
// a moment far in the future.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace valmire {

class PortClock {
public:
    static constexpr int64_t kAccessNs = 1'000;
    static constexpr int64_t kMostAheadNs = 100'000'000;

    // The port time of a write made at realNs (writes come in order): the
    // time since the last write, or an access if that was shorter. What a
    // program waits between two writes counts in full, also after a flood
    // has run the port's clock ahead.
    int64_t date(int64_t realNs)
    {
        const int64_t at = readAt(realNs);
        last_ = at;
        lastReal_ = realNs;
        return at;
    }
    // The port time of a read made at realNs: one access after the last write
    // at least, as date() would give a write.
    int64_t readAt(int64_t realNs) const
    {
        if (last_ == kNone)
            return realNs;
        const int64_t since = std::max(realNs - lastReal_, kAccessNs);
        return std::max(realNs, std::min(last_ + since, realNs + kMostAheadNs));
    }
    // The real moment at which a read would see port time portNs, as long
    // as no write comes first: the clock's lead at the last write (port
    // minus real there) taken off, never before that write. Between the
    // write and the access after it readAt() stands still, so this is the
    // inverse of readAt() to within that microsecond.
    int64_t realAt(int64_t portNs) const
    {
        if (last_ == kNone)
            return portNs;
        return std::max(lastReal_, portNs - (last_ - lastReal_));
    }
    // After changes were lost: the next write starts the count afresh.
    void restart() { last_ = kNone; }

private:
    static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    int64_t last_ = kNone;
    int64_t lastReal_ = 0;
};

} // namespace valmire
