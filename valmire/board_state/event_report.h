// Lines about events that may come in bursts (a board that keeps appearing
// and vanishing): at most one line per kind in ten seconds. A line that comes
// sooner is held back, the newest of its kind replacing the older, and said
// when its kind's ten seconds end (with how many like it were left out),
// unless a newer line of another kind was said meanwhile: the last line said
// always tells how things stand, or will once the ten seconds end.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace valmire {

enum class BoardEvent { Attached, Stopped, Refused, Count };

class EventReport {
public:
    static constexpr int64_t kQuietNs = 10'000'000'000;
    static constexpr int64_t kNothingHeld = INT64_MAX;

    // Says line through warn(), or holds it back when one of its kind was
    // said less than kQuietNs before nowNs.
    void say(BoardEvent kind, const std::string &line, int64_t nowNs);
    // Says the held lines whose ten seconds have ended by nowNs, oldest first.
    void sayDue(int64_t nowNs);
    // Says every held line, oldest first (when the program ends).
    void sayAllHeld();
    // When the next held line is due, kNothingHeld when none is: one load,
    // cheap enough to check at every access.
    int64_t nextDueNs() const { return nextDueNs_.load(std::memory_order_relaxed); }

private:
    struct Kind {
        bool said = false;
        int64_t lastNs = 0; // when the last line of this kind was said
        long leftOut = 0;   // lines of this kind not said since then
        std::string held;   // the newest of them, while no newer line was said
        int64_t heldNs = 0;
    };
    void speak(Kind &of, const std::string &line, long leftOut, int64_t lineNs, int64_t nowNs);
    void sayHeld(int64_t dueBy, int64_t nowNs);
    void updateNextDue();

    std::array<Kind, static_cast<std::size_t>(BoardEvent::Count)> kinds_{};
    std::atomic<int64_t> nextDueNs_{kNothingHeld};
};

} // namespace valmire
