/*
 * Maps between seven-segment patterns and characters using one glyph table, searched from the
 * start in both directions. It also names lit segments a through g, with the point last.
 */
#include "seven_segment_font.h"

#include <array>

namespace valmire::segments {

namespace {

struct Glyph {
    uint8_t pattern;
    char character;
};

// Segment a is bit 0 ... g is bit 6.
constexpr std::array<Glyph, 18> kGlyphs{{
    {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'}, {0x6D, '5'},
    {0x7D, '6'}, {0x07, '7'}, {0x7F, '8'}, {0x6F, '9'}, {0x77, 'A'}, {0x7C, 'b'},
    {0x39, 'C'}, {0x5E, 'd'}, {0x79, 'E'}, {0x71, 'F'},
    {0x27, '7'}, // 7 with the left upper stroke
    {0x67, '9'}, // 9 without the bottom stroke
}};

} // namespace

char characterOf(uint8_t pattern)
{
    // Drops the point bit before matching, since no glyph includes it.
    pattern &= kSegmentsOnly;
    for (const Glyph &glyph : kGlyphs)
        if (glyph.pattern == pattern)
            return glyph.character;
    return 0;
}

uint8_t patternOf(char character)
{
    // 7 and 9 each appear twice. The earlier entry wins, so the variants are only recognised by
    // characterOf.
    for (const Glyph &glyph : kGlyphs)
        if (glyph.character == character)
            return glyph.pattern; // the first, usual form
    return 0;
}

std::string segmentNames(uint8_t pattern)
{
    std::string names;
    for (int segment = 0; segment < 8; ++segment) {
        if (!(pattern & (1u << segment)))
            continue;
        // Puts a separator before every name except the first.
        if (!names.empty())
            names += ", ";
        names += segment == 7 ? std::string("punto") : std::string(1, static_cast<char>('a' + segment));
    }
    return names;
}

} // namespace valmire::segments
