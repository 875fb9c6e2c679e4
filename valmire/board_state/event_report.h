// Lines about events that may come in bursts (a board that keeps appearing
// and vanishing): at most one line per kind in ten seconds; the next line of
// that kind says how many were left out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace valmire {

enum class BoardEvent { Attached, Stopped, Refused, Count };

class EventReport {
public:
    static constexpr int64_t kQuietNs = 10'000'000'000;

    // Says line through warn(), or counts it when one of its kind was said
    // less than kQuietNs before nowNs.
    void say(BoardEvent kind, const std::string &line, int64_t nowNs);

private:
    struct Kind {
        bool said = false;
        int64_t lastNs = 0;
        long leftOut = 0;
    };
    std::array<Kind, static_cast<std::size_t>(BoardEvent::Count)> kinds_{};
};

} // namespace valmire
