/*
 * Turns each write's pin levels into what a four-digit multiplexed display looks like to the eye.
 * pinsChanged spreads the shared segment byte over the enabled digits as glow lamps: eight per
 * digit, then one ghost lamp per digit. It feeds a per-digit lit track used for dimness, records
 * each digit's lighting onsets for flicker, and checks ghosting. The views (brightness, look,
 * flickerRate, spokenState, facts) only read that state at a given time. Flicker and ghost notices
 * are raised once per spell, and missed writes reset the flicker history.
 */
#include "multiplexed_digits.h"

#include "seven_segment_digit.h"
#include "seven_segment_font.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace valmire {

namespace {

// Each digit's enable pin, as its bit in the pin-level word (bit n - 1 is pin n).
constexpr std::array<int, MultiplexedDigits::kDigits> kEnablePin{1, 14, 16, 17};

// Pins 2-9 are bits 1-8, so shifting right by one puts segment a in bit 0 and the point in bit 7;
// the cast drops the control pins above.
uint8_t segmentPins(uint32_t levels) { return static_cast<uint8_t>(levels >> 1); }

// "1", "1 y 2", "1, 2 y 3" for the digits in mask.
std::string digitList(uint8_t mask)
{
    // For mask 0b1011 this gives "1, 2 y 4": only the joiner before the last digit is " y ". An
    // empty mask gives an empty string.
    std::string words;
    const int total = std::popcount(mask);
    int said = 0;
    for (int digit = 0; digit < MultiplexedDigits::kDigits; ++digit) {
        if (!(mask & (1u << digit)))
            continue;
        if (said > 0)
            words += said == total - 1 ? " y " : ", ";
        words += std::to_string(digit + 1);
        ++said;
    }
    return words;
}

std::string digitsNamed(uint8_t mask)
{
    return (std::popcount(mask) == 1 ? "el dígito " : "los dígitos ") + digitList(mask);
}

// An enabled digit with every segment pin low counts as dark, the same as a disabled one.
bool lit(uint8_t enabled, uint8_t segments, int digit) { return segments != 0 && (enabled & (1u << digit)); }

} // namespace

uint8_t enabledDigits(uint32_t levels)
{
    // Digit d's enable pin n is bit n - 1; for example, digit 4 on pin 17 reads bit 16.
    uint8_t enabled = 0;
    for (int digit = 0; digit < MultiplexedDigits::kDigits; ++digit)
        if (levels & (1u << (kEnablePin[static_cast<std::size_t>(digit)] - 1)))
            enabled |= static_cast<uint8_t>(1u << digit);
    return enabled;
}

// glow_ holds 36 lamps: the 32 segments at digit * 8 + segment, then the four ghost lamps from
// kGhostLamps. longRun_ has one lamp per digit and is built with kDimJudgedBinNs.
MultiplexedDigits::MultiplexedDigits() : glow_(kDigits * 8 + kDigits), longRun_(kDigits, kDimJudgedBinNs) {}

double MultiplexedDigits::ghostShare(int64_t nowNs) const
{
    double share = 0.0;
    for (int digit = 0; digit < kDigits; ++digit)
        share = std::max(share, glow_.share(kGhostLamps + digit, nowNs));
    return share;
}

void MultiplexedDigits::pinsChanged(int64_t portNs, uint32_t levels)
{
    const uint8_t enabled = enabledDigits(levels);
    const uint8_t segments = segmentPins(levels);
    // With digits 1 and 3 enabled and segments 0x06, lamps gets 0x06 at bits 0-7 and 0x06 at bits
    // 16-23.
    uint64_t lamps = 0;
    for (int digit = 0; digit < kDigits; ++digit)
        if (enabled & (1u << digit))
            lamps |= uint64_t{segments} << (8 * digit);
    // Ghosting needs two or more digits enabled while some segment is high; each enabled digit's
    // ghost lamp then lights.
    const bool overlap = segments != 0 && std::popcount(enabled) >= 2;
    if (overlap)
        lamps |= uint64_t{enabled} << kGhostLamps;
    glow_.change(portNs, lamps);
    longRun_.change(portNs, segments != 0 ? enabled : 0);

    // The first call has no earlier levels to compare, so it only records the state and judges no
    // transitions.
    if (started_) {
        for (int digit = 0; digit < kDigits; ++digit) {
            const bool was = lit(enabled_, segments_, digit);
            const bool is = lit(enabled, segments, digit);
            // Going dark stamps the time so that judgeLighting can ignore a short dropout; going
            // lit is a lighting onset.
            if (was && !is)
                lighting_[static_cast<std::size_t>(digit)].darkSinceNs = portNs;
            else if (!was && is)
                judgeLighting(digit, portNs);
        }
    }
    started_ = true;
    enabled_ = enabled;
    segments_ = segments;
    // ghostDigits_ changes only on an overlap, so it keeps the digits last lit together after the
    // overlap ends.
    if (overlap)
        ghostDigits_ = enabled;
    judgeGhost(portNs);
}

// A digit lights again: how often it does, over the last refreshes.
void MultiplexedDigits::judgeLighting(int digit, int64_t portNs)
{
    Lighting &lighting = lighting_[static_cast<std::size_t>(digit)];
    // A dropout shorter than 1 ms records no onset, so rewriting the control register mid-lighting
    // is not taken for a refresh.
    if (lighting.count > 0 && portNs - lighting.darkSinceNs < kShortestDarkNs)
        return; // it never went out to the eye
    // After more than 250 ms without an onset, the old onsets belong to another spell, so the
    // history restarts, clearing rate and noticed as well.
    if (lighting.count > 0 && portNs - lighting.lastOnsetNs > kSlowestFlickerNs)
        lighting = {};
    constexpr int kKept = kPeriodsJudged + 1;
    // onsets is a ring of nine slots chosen by count % 9. Eight periods need nine onsets, so
    // nothing is judged before the ninth.
    lighting.onsets[static_cast<std::size_t>(lighting.count % kKept)] = portNs;
    ++lighting.count;
    lighting.lastOnsetNs = portNs;
    if (lighting.count < kKept)
        return;
    // The usual time between lightings: the median of the last periods, so
    // that one late wake-up of a busy machine (a single long period) is a
    // blink, not a slow refresh.
    std::array<int64_t, kPeriodsJudged> periods{};
    for (int back = 0; back < kPeriodsJudged; ++back) {
        // back 0 pairs the newest onset with the one before it; with count 12 that is slot 11 % 9
        // = 2 against slot 10 % 9 = 1.
        const auto newer = static_cast<std::size_t>((lighting.count - 1 - back) % kKept);
        const auto older = static_cast<std::size_t>((lighting.count - 2 - back) % kKept);
        periods[static_cast<std::size_t>(back)] = lighting.onsets[newer] - lighting.onsets[older];
    }
    std::sort(periods.begin(), periods.end());
    // Index 3 is the lower middle of the eight sorted periods, so up to four long periods cannot
    // raise it.
    const int64_t period = periods[kPeriodsJudged / 2 - 1];
    // A period of 20 ms or less (50 or more lightings a second) is fused. Clearing noticed lets a
    // later relapse into flicker be reported again.
    if (period <= kFusedPeriodNs) {
        lighting.rate = 0;
        lighting.noticed = false;
        return;
    }
    // For example, a median period of 40 ms gives 25 lightings a second (integer division).
    lighting.rate = static_cast<int>(1'000'000'000 / period);
    if (lighting.noticed)
        return;
    lighting.noticed = true;
    notices_.add(portNs, "Parpadeo: el dígito " + std::to_string(digit + 1) + " se enciende "
                             + std::to_string(lighting.rate) + " veces por segundo; hacen falta al menos "
                             + std::to_string(kFusedPerSecond));
}

// Two digits or more lit at once, for long enough to be seen: once per spell.
void MultiplexedDigits::judgeGhost(int64_t portNs)
{
    const double share = ghostShare(portNs);
    // Hysteresis: the spell ends only when the share falls below half the visible share, so a
    // share hovering at the threshold does not repeat the notice.
    if (share < DigitLook::kVisibleShare / 2)
        ghostNoticed_ = false;
    if (share < DigitLook::kVisibleShare || ghostNoticed_)
        return;
    ghostNoticed_ = true;
    const bool two = std::popcount(ghostDigits_) == 2;
    notices_.add(portNs, "Dígitos " + digitList(ghostDigits_) + " encendidos a la vez: "
                             + (two ? "cada uno muestra también los segmentos del otro"
                                    : "cada uno muestra también los segmentos de los otros")
                             + " (imagen fantasma)");
}

void MultiplexedDigits::missed(int64_t portNs, uint64_t count)
{
    // The refreshes counted so far may have gaps now.
    for (Lighting &lighting : lighting_)
        lighting = {};
    Peripheral::missed(portNs, count);
}

double MultiplexedDigits::brightness(int digit, int segment, int64_t nowNs) const
{
    if (digit < 0 || digit >= kDigits || segment < 0 || segment >= 8)
        return 0.0;
    return glow_.share(digit * 8 + segment, nowNs);
}

DigitLook MultiplexedDigits::look(int digit, int64_t nowNs) const
{
    double shares[8];
    for (int segment = 0; segment < 8; ++segment)
        shares[segment] = brightness(digit, segment, nowNs);
    return DigitLook::of(shares);
}

int MultiplexedDigits::flickerRate(int digit, int64_t nowNs) const
{
    if (digit < 0 || digit >= kDigits)
        return 0;
    const Lighting &lighting = lighting_[static_cast<std::size_t>(digit)];
    // judgeLighting runs only on onsets, so a digit that stopped lighting would keep its rate; it
    // is dropped once no onset has come for 250 ms.
    return lighting.rate != 0 && nowNs - lighting.lastOnsetNs <= kSlowestFlickerNs ? lighting.rate : 0;
}

std::string MultiplexedDigits::spokenState(int64_t nowNs) const
{
    std::array<DigitLook, kDigits> looks;
    double longest = 0.0;
    for (int digit = 0; digit < kDigits; ++digit) {
        looks[static_cast<std::size_t>(digit)] = look(digit, nowNs);
        // longest is the largest long-window share over all four digits, the reference each
        // digit's dimness is judged against.
        longest = std::max(longest, longRun_.share(digit, nowNs));
    }
    std::string shown;
    std::string remarks;
    uint8_t dark = 0, dim = 0, flickering = 0;
    int slowest = 0;
    for (int digit = 0; digit < kDigits; ++digit) {
        const DigitLook &seen = looks[static_cast<std::size_t>(digit)];
        const uint8_t bit = static_cast<uint8_t>(1u << digit);
        // Flicker is gathered before the dark check, so a digit dark at this moment can still
        // count as flickering.
        if (const int rate = flickerRate(digit, nowNs); rate != 0) {
            flickering |= bit;
            slowest = slowest == 0 ? rate : std::min(slowest, rate);
        }
        if (seen.dark()) {
            dark |= bit;
            continue;
        }
        const char character = segments::characterOf(seen.image);
        // An image with no known character shows '?', and its segments are named in the remarks.
        shown += character != 0 ? character : '?';
        if (seen.image & segments::kPoint)
            shown += '.';
        if (character == 0)
            remarks += "; dígito " + std::to_string(digit + 1) + ": segmentos " + segments::segmentNames(seen.image);
        // A digit is dim when it was lit less than kImageFraction of the longest-lit digit's share
        // over the long window.
        if (longRun_.share(digit, nowNs) < DigitLook::kImageFraction * longest)
            dim |= bit;
        if (seen.faint != 0)
            remarks += "; tenues en el dígito " + std::to_string(digit + 1) + ": " + segments::segmentNames(seen.faint);
    }
    // With all four digits dark, only "Apagado" is said; the ghost and flicker remarks are
    // skipped.
    if (dark == (1u << kDigits) - 1)
        return "Apagado";
    std::string spoken = "Muestra " + shown;
    if (dark != 0)
        spoken += std::popcount(dark) == 1 ? " (dígito " + digitList(dark) + " apagado)"
                                           : " (dígitos " + digitList(dark) + " apagados)";
    spoken += remarks;
    if (dim != 0)
        spoken += std::popcount(dim) == 1 ? "; " + digitsNamed(dim) + " se ve más tenue"
                                          : "; " + digitsNamed(dim) + " se ven más tenues";
    uint8_t ghosts = 0;
    // Ghosts are taken from the current lamp shares, not from ghostDigits_, so only ghosts visible
    // now are named.
    for (int digit = 0; digit < kDigits; ++digit)
        if (glow_.share(kGhostLamps + digit, nowNs) >= DigitLook::kVisibleShare)
            ghosts |= static_cast<uint8_t>(1u << digit);
    if (ghosts != 0)
        spoken += "; imagen fantasma en " + digitsNamed(ghosts) + ": se encienden a la vez que otro";
    if (flickering != 0)
        spoken += (std::popcount(flickering) == 1 ? "; parpadea " : "; parpadean ") + digitsNamed(flickering) + " ("
                  + std::to_string(slowest) + " veces por segundo)";
    return spoken;
}

} // namespace valmire

namespace valmire {

// "digits": the four as seen, a space for a dark one ("12.34", " 42 ");
// "flicker": the slowest flickering digit's rate per second, 0 when none
// flickers; "ghost": 1 while a ghost shows.
PartFacts MultiplexedDigits::facts(int64_t nowNs) const
{
    std::string shown;
    int slowest = 0;
    bool ghost = false;
    for (int digit = 0; digit < kDigits; ++digit) {
        const DigitLook seen = look(digit, nowNs);
        if (const int rate = flickerRate(digit, nowNs); rate != 0)
            slowest = slowest == 0 ? rate : std::min(slowest, rate);
        ghost = ghost || glow_.share(kGhostLamps + digit, nowNs) >= DigitLook::kVisibleShare;
        if (seen.dark()) {
            // Unlike spokenState, a dark digit keeps its place as a space, so the string always
            // has one position per digit, plus any points.
            shown += ' ';
            continue;
        }
        const char character = segments::characterOf(seen.image);
        shown += character != 0 ? character : '?';
        if (seen.image & segments::kPoint)
            shown += '.';
    }
    return {{"digits", shown}, {"flicker", std::to_string(slowest)}, {"ghost", ghost ? "1" : "0"}};
}

} // namespace valmire
