// How bright each lamp (a segment of a digit) looks: the share of time it
// was lit over the eye's persistence window, the last kWindowNs. The eye
// sums light over some tens of milliseconds, so a segment lit a quarter of
// the time at a fused rate looks a quarter as bright, and one that changed
// 40 ms ago has faded from view.
//
// Bounded and cheap per change: lit time is summed into kBins bins of
// kBinNs per lamp (a ring), so a flood of writes costs a few additions each
// and no memory; only the window's oldest edge is rounded to a bin.
#pragma once

#include <cstdint>
#include <vector>

namespace valmire {

class SegmentGlow {
public:
    // The eye's persistence: two periods of the slowest fused refresh (50 Hz).
    static constexpr int64_t kWindowNs = 40'000'000;
    static constexpr int64_t kBinNs = 1'000'000;
    static constexpr int kBins = static_cast<int>(kWindowNs / kBinNs) + 1; // the window and the bin it ends in
    static constexpr int kMostLamps = 64;

    // A window `bins` bins of binNs long (the eye's, unless told).
    explicit SegmentGlow(int lamps, int64_t binNs = kBinNs);

    // From portNs on, the lamps whose bit is set in `lit` are lit (times in
    // order; the first call starts the count).
    void change(int64_t portNs, uint64_t lit);

    // The share of the window ending at nowNs (no earlier than the last
    // change) that the lamp was lit, 0 to 1; dark before the first change
    // (a part just plugged in glows up as the eye takes it in).
    double share(int lamp, int64_t nowNs) const;

    uint64_t lit() const { return lit_; }

private:
    int64_t binOf(int64_t ns) const;
    int64_t &bin(int lamp, int64_t index) { return bins_[static_cast<std::size_t>(lamp * kBins + ring(index))]; }
    int64_t binAt(int lamp, int64_t index) const { return bins_[static_cast<std::size_t>(lamp * kBins + ring(index))]; }
    static int ring(int64_t index) { return static_cast<int>(((index % kBins) + kBins) % kBins); }
    void clearBin(int64_t index);

    int lamps_;
    int64_t binNs_;
    std::vector<int64_t> bins_;
    bool started_ = false;
    int64_t lastNs_ = 0;
    int64_t lastBin_ = 0; // the newest bin written
    uint64_t lit_ = 0;
};

} // namespace valmire

namespace valmire {

// What the eye makes of one digit's eight segments from their shares of
// time lit: the segments that make its image (at least half as bright as
// its brightest), and those that glow fainter but still show (lit at least
// kVisibleShare of the time: a ghost, a segment left on for a moment).
struct DigitLook {
    static constexpr double kVisibleShare = 0.01;
    static constexpr double kImageFraction = 0.5;

    uint8_t image = 0;
    uint8_t faint = 0;
    double brightest = 0.0;

    bool dark() const { return image == 0; }
    static DigitLook of(const double (&shares)[8]);
};

} // namespace valmire
