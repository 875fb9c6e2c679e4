/*
 * Models one digit as a Peripheral. Pin changes pass through segmentPins into an eight-lamp
 * SegmentGlow, and each query rebuilds a DigitLook from the eight shares at the time asked.
 * spokenState and facts both read that look: spokenState as a Spanish sentence naming the
 * character, or the lit segments, plus any faint ones; facts as the shown character and the image
 * byte.
 */
#include "seven_segment_digit.h"

#include "seven_segment_font.h"

namespace valmire {

namespace {
// D0-D7 are pins 2-9: bits 1-8 of the pin-level word.
uint8_t segmentPins(uint32_t levels) { return static_cast<uint8_t>(levels >> 1); }
} // namespace

std::string digitWords(uint8_t image)
{
    // characterOf ignores the point, so 0x86 still reads as '1' and the point is added after.
    const char character = segments::characterOf(image);
    if (character == 0)
        return {};
    // Digits and letters take different Spanish wording: 0x06 gives "el 1" and 0x7C gives "la
    // letra b".
    std::string words = character >= '0' && character <= '9' ? std::string("el ") + character
                                                             : std::string("la letra ") + character;
    if (image & segments::kPoint)
        words += " con el punto";
    return words;
}

// Eight lamps, for segments a-g and the point, matching bits 0-7 of segmentPins.
SevenSegmentDigit::SevenSegmentDigit() : glow_(8) {}

void SevenSegmentDigit::pinsChanged(int64_t portNs, uint32_t levels) { glow_.change(portNs, segmentPins(levels)); }

DigitLook SevenSegmentDigit::look(int64_t nowNs) const
{
    double shares[8];
    for (int segment = 0; segment < 8; ++segment)
        shares[segment] = glow_.share(segment, nowNs);
    return DigitLook::of(shares);
}

std::string SevenSegmentDigit::spokenState(int64_t nowNs) const
{
    const DigitLook seen = look(nowNs);
    if (seen.dark())
        return "Apagado";
    const std::string words = digitWords(seen.image);
    // A pattern that forms no character is read out segment by segment instead.
    std::string spoken = words.empty() ? "Segmentos encendidos: " + segments::segmentNames(seen.image)
                                       : "Muestra " + words;
    if (seen.faint != 0)
        spoken += "; tenues: " + segments::segmentNames(seen.faint);
    return spoken;
}

} // namespace valmire

namespace valmire {

// "digits": the character seen ("7", "3." with the point, "?" for segments
// that make none, empty while dark); "segments": the lit ones as a byte, a on bit 0.
PartFacts SevenSegmentDigit::facts(int64_t nowNs) const
{
    const DigitLook seen = look(nowNs);
    std::string shown;
    if (!seen.dark()) {
        const char character = segments::characterOf(seen.image);
        // An image that forms no character shows as '?'.
        shown += character != 0 ? character : '?';
        if (seen.image & segments::kPoint)
            shown += '.';
    }
    // The image byte is given as a decimal number.
    return {{"digits", shown}, {"segments", std::to_string(seen.image)}};
}

} // namespace valmire
