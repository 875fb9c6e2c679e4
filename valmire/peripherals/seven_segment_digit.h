// One common-cathode seven-segment digit: segments a-g on D0-D6 (pins 2-8),
// the point on D7 (pin 9); a segment glows while its pin is high (through
// its resistor). It shows what the eye sees: a segment by its share of time
// lit over the eye's persistence (segment_glow.h), so a digit whose
// segments change faster than the eye follows shows them all, the ones lit
// longer brighter.
#pragma once

#include "peripheral.h"
#include "segment_glow.h"

namespace valmire {

class SevenSegmentDigit final : public Peripheral {
public:
    SevenSegmentDigit();

    void pinsChanged(int64_t portNs, uint32_t levels) override;
    std::string spokenState(int64_t nowNs) const override;
    PartFacts facts(int64_t nowNs) const override;

    // A segment's share of time lit (0 a ... 6 g, 7 the point), 0 to 1.
    double brightness(int segment, int64_t nowNs) const { return glow_.share(segment, nowNs); }
    DigitLook look(int64_t nowNs) const;

private:
    SegmentGlow glow_;
};

// "el 7", "el 3 con el punto", "la letra b"; empty for a pattern that is
// no character. Shared with the four digits.
std::string digitWords(uint8_t image);

} // namespace valmire
