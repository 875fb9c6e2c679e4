#include "hd44780_rom.h"

#include <iterator>

namespace valmire::hd44780 {

namespace {

// 0xA1-0xDF: the half-width katakana and their punctuation, in the order of
// JIS X 0201, which Unicode keeps at U+FF61-U+FF9F.
constexpr std::string_view kKatakana[] = {
    "｡", "｢", "｣", "､", "･", "ｦ", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｬ", "ｭ", "ｮ", "ｯ", "ｰ", "ｱ", "ｲ", "ｳ", "ｴ", "ｵ",
    "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ", "ｽ", "ｾ", "ｿ", "ﾀ", "ﾁ", "ﾂ", "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ",
    "ﾋ", "ﾌ", "ﾍ", "ﾎ", "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ﾔ", "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾝ", "ﾞ", "ﾟ"};
static_assert(std::size(kKatakana) == 0xDF - 0xA1 + 1);

// 0xE0-0xFF: Greek letters, accented vowels, signs and three kanji.
constexpr std::string_view kSigns[] = {
    "α", "ä", "β", "ε", "μ", "σ", "ρ", "g", "√", "⁻¹", "j", "ˣ", "¢", "£", "ñ", "ö",
    "p", "q", "θ", "∞", "Ω", "ü", "Σ", "π", "x̄", "y", "千", "万", "円", "÷", " ", "█"};
static_assert(std::size(kSigns) == 0x20);

// 0x20-0x7F: ASCII, but for the yen sign at 0x5C and the arrows at 0x7E-0x7F.
constexpr char kAscii[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[ ]^_`abcdefghijklmnopqrstuvwxyz{|}";

} // namespace

std::string_view romText(uint8_t code)
{
    if (code == 0x5C)
        return "¥";
    if (code == 0x7E)
        return "→";
    if (code == 0x7F)
        return "←";
    if (code >= 0x20 && code < 0x7E)
        return {kAscii + (code - 0x20), 1};
    if (code >= 0xA1 && code <= 0xDF)
        return kKatakana[code - 0xA1];
    if (code >= 0xE0)
        return kSigns[code - 0xE0];
    return " "; // 0x10-0x1F and 0x80-0xA0: no pattern in A00
}

} // namespace valmire::hd44780
