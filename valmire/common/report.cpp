/*
 * Writes prefixed warning lines to stderr and builds text for them: error descriptions that name
 * descriptor limits, and outside strings escaped and quoted so that no byte in them can break or
 * blur a line.
 */
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace valmire {

void warn(const std::string &line) { std::fprintf(stderr, "VALMIRE: %s\n", line.c_str()); }

std::string errorText(int error)
{
    if (error == EMFILE)
        return "the limit on open files is reached (ulimit -n)";
    if (error == ENFILE)
        return "the system's limit on open files is reached";
    return std::strerror(error);
}

std::string escaped(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            line += c;
        } else {
            char escape[8];
            // Every byte outside printable ASCII becomes four characters, for example a newline
            // becomes \x0A.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            line += escape;
        }
    }
    return line;
}

std::string quoted(std::string_view text)
{
    // The cut is made on the raw text before escaping, so the quoted part can run to four times
    // kQuotedLength characters.
    std::string line = '"' + escaped(text.substr(0, kQuotedLength)) + '"';
    if (text.size() > kQuotedLength)
        line += " (cut; " + std::to_string(text.size()) + " bytes in all)";
    return line;
}

} // namespace valmire
