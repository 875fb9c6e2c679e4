// Four multiplexed common-cathode digits: the segments on D0-D7 (pins 2-9,
// a-g and the point) shared by all four, and each digit's common cathode
// switched by a transistor whose base is a control pin: digit 1 (leftmost)
// lights while pin 1 (/STROBE) is high, digit 2 pin 14 (/AUTOFD), digit 3
// pin 16 (/INIT), digit 4 pin 17 (/SELECT IN).
//
// It shows what the eye sees: each segment of each digit by its share of
// time lit over the eye's persistence (segment_glow.h). A program lights one
// digit after another; the eye fuses them only when every digit lights at
// least kFusedPerSecond times a second, otherwise the digits flicker. Two
// digits enabled at once while segments are lit both show those segments
// (a ghost); that is seen once a digit is lit together with another at
// least DigitLook::kVisibleShare of the time, so the microsecond a port's
// write takes never counts, and a program that disables a digit, changes the
// segments and then enables the next never ghosts at all.
#pragma once

#include "peripheral.h"
#include "segment_glow.h"

#include <array>

namespace valmire {

class MultiplexedDigits final : public Peripheral {
public:
    static constexpr int kDigits = 4;
    // Flicker fusion: a lit LED blinking under about 50 times a second
    // flickers to the eye (more at the edge of sight); at or above, it fuses.
    static constexpr int kFusedPerSecond = 50;
    static constexpr int64_t kFusedPeriodNs = 1'000'000'000 / kFusedPerSecond;
    // Slower than 4 times a second the eye follows each blink: a deliberate
    // blink, or a scan slowed down to watch, not a flickering display.
    static constexpr int64_t kSlowestFlickerNs = 250'000'000;
    // Lighting judged by the median of this many refreshes, so one late
    // wake-up of a busy machine is not taken for a slow refresh.
    static constexpr int kPeriodsJudged = 8;
    // A digit dark for less than this did not go out to the eye (a program
    // rewriting the control register while it stays lit).
    static constexpr int64_t kShortestDarkNs = 1'000'000;
    // A digit looks dimmer than the others when, over the last second, it
    // was lit less than half as long as the one lit longest: a steady
    // difference, not one late wake-up of a busy machine.
    static constexpr int64_t kDimJudgedBinNs = 25'000'000; // a window of 40 of these: 1 s

    MultiplexedDigits();

    void pinsChanged(int64_t portNs, uint32_t levels) override;
    std::string spokenState(int64_t nowNs) const override;
    PartFacts facts(int64_t nowNs) const override;
    void missed(int64_t portNs, uint64_t count) override;

    // A segment's share of time lit on a digit (0 leftmost; 0 a ... 7 the point).
    double brightness(int digit, int segment, int64_t nowNs) const;
    DigitLook look(int digit, int64_t nowNs) const;
    // How often a flickering digit lights, per second; 0 while it does not flicker.
    int flickerRate(int digit, int64_t nowNs) const;
    // The largest share of time a digit was lit together with another, and
    // the digits last lit together.
    double ghostShare(int64_t nowNs) const;
    uint8_t ghostDigits() const { return ghostDigits_; }

private:
    static constexpr int kGhostLamps = kDigits * 8; // then a lamp per digit: lit together with another
    struct Lighting {
        std::array<int64_t, kPeriodsJudged + 1> onsets{}; // a ring
        int count = 0;
        int64_t darkSinceNs = 0;
        int64_t lastOnsetNs = 0;
        int rate = 0; // per second, while judged flickering
        bool noticed = false;
    };
    void judgeLighting(int digit, int64_t portNs);
    void judgeGhost(int64_t portNs);

    SegmentGlow glow_;
    SegmentGlow longRun_; // a lamp per digit: lit with any segment
    bool started_ = false;
    uint8_t enabled_ = 0;
    uint8_t segments_ = 0;
    uint8_t ghostDigits_ = 0;
    bool ghostNoticed_ = false;
    std::array<Lighting, kDigits> lighting_{};
};

// The digits a pin-level word enables (bit 0 the leftmost).
uint8_t enabledDigits(uint32_t levels);

} // namespace valmire
