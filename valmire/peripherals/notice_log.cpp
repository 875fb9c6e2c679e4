/*
 * Keeps a bounded log of notices, merging back-to-back repeats of the same text into one counted
 * line.
 */
#include "notice_log.h"

namespace valmire {

void NoticeLog::add(int64_t portNs, const std::string &text)
{
    ++given_;
    if (!kept_.empty() && kept_.back().text == text) {
        ++kept_.back().repeats;
        kept_.back().portNs = portNs;
        return;
    }
    if (kept_.size() == kKept) {
        // The evicted line's repeats all count as dropped, so given() stays equal to dropped()
        // plus the repeats still kept.
        dropped_ += kept_.front().repeats;
        kept_.pop_front();
    }
    kept_.push_back({portNs, text, 1});
}

} // namespace valmire
