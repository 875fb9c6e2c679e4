/*
 * Formats numbers, times and quoted text for the Spanish report. number() gives a decimal comma
 * and drops trailing zeros; the time helpers choose µs, ms or s by size and build on it;
 * quotedText shows a bounded, escaped piece of text between «».
 */
#include "spanish_text.h"

#include "report.h"

#include <cmath>
#include <cstdio>

namespace check {

// number(2.5, 2) prints "2.50", loses the zero and gives "2,5"; text without a dot keeps its
// zeros, and "-0.00" becomes "0".
std::string number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    if (out == "-0")
        out = "0";
    for (char &c : out)
        if (c == '.')
            c = ',';
    return out;
}

// Below 10 ms it shows two decimals (1234567 ns gives "1,23 ms"), above that whole milliseconds.
std::string milliseconds(int64_t ns) { return number(double(ns) / 1e6, std::llabs(ns) < 10'000'000 ? 2 : 0) + " ms"; }

std::string microseconds(int64_t ns) { return number(double(ns) / 1e3, 1) + " µs"; }

std::string span(int64_t ns)
{
    const int64_t size = std::llabs(ns);
    if (size < 1'000'000)
        return microseconds(ns);
    if (size < 1'000'000'000)
        return milliseconds(ns);
    return number(double(ns) / 1e9, 2) + " s";
}

// A character is counted at each UTF-8 lead byte; at character number most + 1 it adds "…" and
// stops, so a multibyte character is never cut.
std::string quotedText(const std::string &text, std::size_t most)
{
    // Printable UTF-8 passes (the LCD's and the printer's letters); control bytes are escaped.
    std::string out;
    std::size_t shown = 0;
    for (unsigned char c : text) {
        const bool startsCharacter = (c & 0xC0) != 0x80;
        if (startsCharacter && shown >= most) {
            out += "…";
            break;
        }
        if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else
            out += static_cast<char>(c);
        shown += startsCharacter ? 1 : 0;
    }
    return "«" + out + "»";
}

} // namespace check
