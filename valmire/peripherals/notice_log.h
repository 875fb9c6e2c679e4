// The notices a part gives, in Spanish, each with its time on the port's
// clock: a write lost and why, a fault the datasheet names. Bounded: a
// program repeating a fault a million times costs one line with a count, and
// past kKept lines the oldest go, counted, never silently.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace valmire {

struct Notice {
    int64_t portNs = 0;
    std::string text;
    uint64_t repeats = 1; // the same text again and again, one after another
};

class NoticeLog {
public:
    static constexpr std::size_t kKept = 200;

    void add(int64_t portNs, const std::string &text);

    const std::deque<Notice> &kept() const { return kept_; }
    // Notices given in all (repeats counted), and those no longer kept.
    uint64_t given() const { return given_; }
    uint64_t dropped() const { return dropped_; }
    // The newest notice, or an empty one.
    Notice newest() const { return kept_.empty() ? Notice{0, {}, 0} : kept_.back(); }

private:
    std::deque<Notice> kept_;
    uint64_t given_ = 0;
    uint64_t dropped_ = 0;
};

} // namespace valmire
