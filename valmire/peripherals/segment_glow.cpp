/*
 * Tracks, per lamp, how much of a sliding window each lamp was lit, and sorts one digit's eight
 * segments by those shares. change() closes the interval since the previous change, spreading its
 * lit time over the ring bins it covers for each lamp in the old mask, then records the new mask.
 * share() sums the ring's bins up to the last change and adds the still-open lit interval up to
 * nowNs. Times must come in order: an earlier time is raised to the last change. DigitLook::of
 * turns eight shares into image and faint masks.
 */
#include "segment_glow.h"

#include <algorithm>
#include <bit>

namespace valmire {

SegmentGlow::SegmentGlow(int lamps, int64_t binNs)
    : lamps_(std::clamp(lamps, 1, kMostLamps)), binNs_(std::max<int64_t>(binNs, 1)),
      bins_(static_cast<std::size_t>(lamps_ * kBins), 0)
{
}

// Negative times round toward minus infinity, so with 1,000,000 ns bins, -1 ns falls in bin -1
// rather than bin 0.
int64_t SegmentGlow::binOf(int64_t ns) const { return ns >= 0 ? ns / binNs_ : -((-ns + binNs_ - 1) / binNs_); }

void SegmentGlow::clearBin(int64_t index)
{
    for (int lamp = 0; lamp < lamps_; ++lamp)
        bin(lamp, index) = 0;
}

void SegmentGlow::change(int64_t portNs, uint64_t lit)
{
    // The first call only sets the starting point, so no lit time is counted before it.
    if (!started_) {
        started_ = true;
        lastNs_ = portNs;
        lastBin_ = binOf(portNs);
        lit_ = lit;
        return;
    }
    portNs = std::max(portNs, lastNs_);
    const int64_t endBin = binOf(portNs);
    // Bins the time since the last change enters are new: cleared first
    // (at most the whole ring, however long the pause).
    for (int64_t index = std::max(lastBin_ + 1, endBin - kBins + 1); index <= endBin; ++index)
        clearBin(index);
    if (lit_ != 0) {
        // Starts at the bin of lastNs_, which may already hold earlier time, limited to the ring's
        // span. from and to clip the interval to each bin: lastNs_ 2.5 ms to portNs 4.2 ms with 1
        // ms bins adds 0.5, 1.0 and 0.2 ms to bins 2, 3 and 4.
        for (int64_t index = std::max(binOf(lastNs_), endBin - kBins + 1); index <= endBin; ++index) {
            const int64_t from = std::max(lastNs_, index * binNs_);
            const int64_t to = std::min(portNs, (index + 1) * binNs_);
            if (to <= from)
                continue;
            // Clears the lowest set bit each round, so each lit lamp costs one addition.
            for (uint64_t lamps = lit_; lamps != 0; lamps &= lamps - 1)
                bin(std::countr_zero(lamps), index) += to - from;
        }
    }
    lastNs_ = portNs;
    lastBin_ = endBin;
    lit_ = lit;
}

double SegmentGlow::share(int lamp, int64_t nowNs) const
{
    if (!started_ || lamp < 0 || lamp >= lamps_)
        return 0.0;
    nowNs = std::max(nowNs, lastNs_);
    const int64_t nowBin = binOf(nowNs);
    const int64_t oldestBin = nowBin - kBins + 1;
    const int64_t windowStart = oldestBin * binNs_;
    int64_t litNs = 0;
    // Only bins up to kBins-1 behind the last change are still in the ring, and only those inside
    // the window count. Bins after lastBin_ were never written and hold no time.
    for (int64_t index = std::max(oldestBin, lastBin_ - kBins + 1); index <= lastBin_; ++index)
        litNs += binAt(lamp, index);
    if ((lit_ >> lamp) & 1)
        litNs += nowNs - std::max(lastNs_, windowStart);
    // The window runs from its bin-aligned start to nowNs. For example, nowNs 40.5 ms with 1 ms
    // bins gives nowBin 40, oldestBin 0 and a 40.5 ms denominator.
    return std::clamp(static_cast<double>(litNs) / static_cast<double>(nowNs - windowStart), 0.0, 1.0);
}

} // namespace valmire

namespace valmire {

DigitLook DigitLook::of(const double (&shares)[8])
{
    DigitLook look;
    for (double share : shares)
        look.brightest = std::max(look.brightest, share);
    // If even the brightest share is under kVisibleShare, both masks stay empty and the digit
    // reads as dark.
    if (look.brightest < kVisibleShare)
        return look;
    for (int segment = 0; segment < 8; ++segment) {
        // The image test is relative to the brightest and the faint test is absolute. With
        // brightest 0.8, a segment at 0.4 joins the image and one at 0.05 is faint.
        if (shares[segment] >= kImageFraction * look.brightest)
            look.image |= static_cast<uint8_t>(1u << segment);
        else if (shares[segment] >= kVisibleShare)
            look.faint |= static_cast<uint8_t>(1u << segment);
    }
    return look;
}

} // namespace valmire
