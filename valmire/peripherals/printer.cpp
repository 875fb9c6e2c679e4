/*
 * Judges each /STROBE edge against setup, width and hold times and against BUSY, /INIT and paper
 * out, then lays each accepted byte on pages of kColumns by kLinesPerPage. pinsChanged splits a
 * change of levels into /INIT, data and /STROBE edges, in that order, and each edge handler either
 * opens the pending strobe or spoils it with a notice. An accepted byte is printed lazily by
 * settle() once its hold has passed. The line, page and count readers, spokenState and the next
 * change all call settle() first, so the mutable page state catches up even on const reads.
 * drives() and busy() derive the status pins from workEndNs_, the end of the current work.
 */
#include "printer.h"

#include "spanish_numbers.h"

#include <algorithm>
#include <cstdio>

namespace valmire {

namespace {

constexpr uint32_t kStrobePin = 1u << 0;            // pin 1
constexpr uint32_t kDataPins = 0xFFu << 1;          // pins 2-9
constexpr uint32_t kAutoFeedPin = 1u << 13;         // pin 14
constexpr uint32_t kInitPin = 1u << 15;             // pin 16
// pin(n) is the level-word bit for pin n, so pin(10) is 1u << 9.
constexpr uint32_t pin(int number) { return 1u << (number - 1); }
// The status pins the printer answers on: /ACK, BUSY, PE, SELECT and /ERROR.
constexpr uint32_t kDrivenPins = pin(10) | pin(11) | pin(12) | pin(13) | pin(15);

// Example: levels 0x82 (pins 2 and 8 high) give the byte 0x41.
uint8_t dataOf(uint32_t levels) { return static_cast<uint8_t>((levels & kDataPins) >> 1); }

// A byte as a notice names it: 0x41 («A»), 0x0A (LF).
std::string byteName(uint8_t byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    switch (byte) {
    case 0x0A: return std::string(hex) + " (LF)";
    case 0x0D: return std::string(hex) + " (CR)";
    case 0x0C: return std::string(hex) + " (FF)";
    case 0x09: return std::string(hex) + " (TAB)";
    default: break;
    }
    // Only printable Latin-1 shows a glyph, converted by utf8(); C0, C1 and DEL stay as bare hex.
    if (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte >= 0xA0))
        return std::string(hex) + " («" + Printer::utf8(std::string(1, static_cast<char>(byte))) + "»)";
    return hex;
}

int64_t workFor(uint8_t byte)
{
    // Every other byte costs kCharacterNs, CR included, even when /AUTOFD makes it feed a line.
    if (byte == 0x0A)
        return Printer::kLineFeedNs;
    if (byte == 0x0C)
        return Printer::kFormFeedNs;
    return Printer::kCharacterNs;
}

} // namespace

std::string Printer::utf8(const std::string &latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII passes unchanged; 0x80-0xFF become two UTF-8 bytes, so 0xE9 gives 0xC3 0xA9.
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

template <class Why> void Printer::spoil(int64_t portNs, const Why &why)
{
    // Cleared first, so the strobe's later rise is ignored and settle() never prints the byte.
    strobe_.active = false;
    lose(portNs, strobe_.byte, why);
}

template <class Why> void Printer::lose(int64_t portNs, uint8_t byte, const Why &why)
{
    // The loss counts whether or not notices are kept; why() runs only when they are.
    ++lost_;
    if (noting())
        notices_.add(portNs, "Byte " + byteName(byte) + " perdido: " + std::string(why()) + ".");
}

void Printer::pinsChanged(int64_t portNs, uint32_t levels)
{
    // The first call only learns the levels as plugged in: no edges are judged, but an /INIT
    // already low starts the printer in reset.
    if (!started_) {
        started_ = true;
        levels_ = levels;
        resetting_ = !(levels & kInitPin);
        return;
    }
    // Prints a byte whose hold ended before this change, so a data change after the hold is not
    // taken as a hold fault.
    settle(portNs);
    const uint32_t changed = levels ^ levels_;
    levels_ = levels;
    // /INIT comes before /STROBE, so a single write that lowers both loses the byte to the reset.
    if (changed & kInitPin) {
        if (!(levels & kInitPin))
            initFell(portNs);
        resetting_ = !(levels & kInitPin);
    }
    // Data comes before /STROBE: a write that changes D0-D7 and lowers /STROBE at once leaves 0 ns
    // of setup, so the byte is spoiled.
    if (changed & kDataPins)
        dataChanged(portNs);
    // Only edges count: a write that leaves /STROBE as it was does neither.
    if ((changed & kStrobePin) && !(levels & kStrobePin))
        strobeFell(portNs, dataOf(levels), !(levels & kAutoFeedPin));
    else if ((changed & kStrobePin) && (levels & kStrobePin))
        strobeRose(portNs);
}

void Printer::dataChanged(int64_t portNs)
{
    // A change while /STROBE is low breaks the width, and one within kHoldNs of its rise breaks
    // the hold. Once settle() has printed the byte, active is false and changes are free.
    if (strobe_.active && strobe_.low)
        spoil(portNs, [] { return "los datos cambiaron durante el pulso de /STROBE"; });
    else if (strobe_.active && portNs - strobe_.roseNs < kHoldNs)
        spoil(portNs, [&] {
            return "los datos cambiaron " + microsecondsText(portNs - strobe_.roseNs)
                 + " µs después de subir /STROBE (hay que mantenerlos " + microsecondsText(kHoldNs) + " µs)";
        });
    // Setup for the next strobe is measured from the last data change, whether or not that change
    // spoiled a byte.
    dataSinceNs_ = portNs;
}

void Printer::initFell(int64_t portNs)
{
    if (strobe_.active)
        spoil(portNs, [] { return "/INIT bajó y reinició la impresora antes de tomarlo"; });
    // Pulls the work's end back so that readiness, workEndNs_ + kAckNs, is no later than now. Work
    // ending at 100 000 with /INIT falling at 40 000 becomes 35 000, ready at 40 000.
    workEndNs_ = std::min(workEndNs_, portNs - kAckNs); // ready once /INIT rises, with no /ACK
    // Only the column resets; lines, lineOnPage_ and the page stay.
    column_ = 0;
}

void Printer::strobeFell(int64_t portNs, uint8_t byte, bool autoFeed)
{
    // Refusals are checked as reset, then paper, then BUSY, and a refused byte never becomes the
    // pending strobe.
    if (resetting_) {
        lose(portNs, byte, [] { return "la impresora se está reiniciando (/INIT bajo)"; });
        return;
    }
    if (paperOut_) {
        lose(portNs, byte, [] { return "la impresora no tiene papel (PE alto)"; });
        return;
    }
    // Example: a character strobed at 0 works until 100 000 and is ready at 105 000; a strobe at
    // 50 000 is lost with 55 µs to go.
    const int64_t readyNs = workEndNs_ + kAckNs;
    if (portNs < readyNs) {
        lose(portNs, byte, [&] {
            return "la impresora seguía ocupada (BUSY alto; faltaban " + millisecondsText(readyNs - portNs) + " ms)";
        });
        return;
    }
    // Work starts as /STROBE falls and stays owed even if setup, width or hold later spoil the
    // byte.
    workEndNs_ = portNs + workFor(byte);
    // Set before the setup check, so spoil() loses this byte.
    strobe_ = Strobe{true, true, autoFeed, byte, portNs, 0};
    if (portNs - dataSinceNs_ < kSetupNs)
        spoil(portNs, [&] {
            return "los datos cambiaron " + microsecondsText(portNs - dataSinceNs_)
                 + " µs antes de bajar /STROBE (hay que ponerlos " + microsecondsText(kSetupNs) + " µs antes)";
        });
}

void Printer::strobeRose(int64_t portNs)
{
    // A refused or already spoiled strobe has nothing to time.
    if (!strobe_.active)
        return;
    strobe_.low = false;
    strobe_.roseNs = portNs;
    // /STROBE lowered and raised in consecutive writes lasts at least a microsecond on the port
    // clock, above kPulseNs.
    if (portNs - strobe_.fellNs < kPulseNs)
        spoil(portNs, [&] {
            return "el pulso de /STROBE duró " + microsecondsText(portNs - strobe_.fellNs) + " µs (hacen falta "
                 + microsecondsText(kPulseNs) + " µs)";
        });
}

void Printer::panelChanged(int64_t portNs, uint8_t panel)
{
    const bool out = (panel & kPaperOut) != 0;
    if (out == paperOut_)
        return;
    // A byte whose hold is already over is printed before the paper state flips.
    settle(portNs);
    paperOut_ = out;
}

void Printer::settle(int64_t nowNs) const
{
    // Printing needs /STROBE back high and kHoldNs passed since; an earlier call leaves the byte
    // pending for a later one.
    if (strobe_.active && !strobe_.low && nowNs - strobe_.roseNs >= kHoldNs) {
        strobe_.active = false;
        print(strobe_.byte, strobe_.autoFeed);
    }
}

void Printer::print(uint8_t byte, bool autoFeed) const
{
    // Every accepted byte counts here, control codes included.
    ++printed_;
    switch (byte) {
    case 0x0D:
        column_ = 0;
        if (autoFeed)
            feedLine();
        return;
    case 0x0A:
        feedLine(); // the head stays in its column
        return;
    case 0x0C:
        newPage();
        return;
    case 0x09:
        // Column 13 goes to 16, 79 to 80, and 80 stays 80.
        column_ = std::min(kColumns, (column_ / 8 + 1) * 8);
        return;
    case 0x08:
        column_ = std::max(0, column_ - 1);
        return;
    default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0))
        return; // a control code: nothing on the paper
    // The wrap waits for a printable byte at column 80, so a CR right after the 80th character
    // feeds no extra line.
    if (column_ >= kColumns) {
        feedLine();
        column_ = 0;
    }
    std::string &text = lines_.back().text;
    // After LF or TAB the line may be shorter than the head's column; it is padded with spaces.
    if (text.size() <= static_cast<std::size_t>(column_))
        text.resize(static_cast<std::size_t>(column_) + 1, ' ');
    // A space moves the head without erasing, so 'a', BS, ' ' leaves 'a'.
    if (byte != ' ')
        text[static_cast<std::size_t>(column_)] = static_cast<char>(byte); // over a mark, the newer shows
    ++column_;
}

void Printer::feedLine() const
{
    // The 66th feed on a page starts a new page rather than a 67th line.
    if (++lineOnPage_ >= kLinesPerPage)
        newPage();
    else
        newLine();
}

void Printer::newPage() const
{
    ++page_;
    lineOnPage_ = 0;
    newLine();
}

void Printer::newLine() const
{
    // lines_ starts with one line and never empties, so lines_.back() in print() always exists.
    if (lines_.size() == kKeptLines) {
        lines_.pop_front();
        ++droppedLines_;
    }
    lines_.push_back(Line{page_, {}});
}

PinDrive Printer::drives(int64_t nowNs, uint8_t panel) const
{
    // Paper comes from the panel passed in, not paperOut_, so a read sees the switch as it is now.
    const bool paperOut = (panel & kPaperOut) != 0;
    // Work ending at 100 000 holds /ACK low from 100 000 up to 105 000, when BUSY also falls.
    const bool ackLow = nowNs >= workEndNs_ && nowNs < workEndNs_ + kAckNs;
    uint32_t levels = pin(13); // SELECT: on line
    if (!ackLow)
        levels |= pin(10);
    if (busy(nowNs, panel))
        levels |= pin(11);
    // Paper out leaves pin 15 out of the levels while the mask still covers it, which drives
    // /ERROR low.
    if (paperOut)
        levels |= pin(12);
    else
        levels |= pin(15); // /ERROR high: no error
    return {kDrivenPins, levels};
}

// Once its work is done: /ACK falls, and kAckNs later rises as BUSY falls.
int64_t Printer::nextDriveChange(int64_t afterPortNs) const
{
    // The /ACK fall, then its rise together with BUSY's fall; after both, nothing changes until a
    // pin or the panel does.
    for (const int64_t at : {workEndNs_, workEndNs_ + kAckNs})
        if (at > afterPortNs)
            return at;
    return INT64_MAX;
}

bool Printer::busy(int64_t nowNs, uint8_t panel) const
{
    // BUSY spans the work and its /ACK pulse; reset or paper out hold it high regardless.
    return resetting_ || (panel & kPaperOut) || nowNs < workEndNs_ + kAckNs;
}

const std::deque<Printer::Line> &Printer::lines(int64_t nowNs) const
{
    // Settled first, so a byte whose hold just ended is in the lines.
    settle(nowNs);
    return lines_;
}

int Printer::page(int64_t nowNs) const
{
    settle(nowNs);
    return page_;
}

uint64_t Printer::printed(int64_t nowNs) const
{
    settle(nowNs);
    return printed_;
}

std::string Printer::spokenState(int64_t nowNs) const
{
    settle(nowNs);
    std::string spoken;
    // The newest line with something on it, if any.
    const auto marked = std::find_if(lines_.rbegin(), lines_.rend(),
                                     [](const Line &line) { return line.text.find_first_not_of(' ') != std::string::npos; });
    if (marked == lines_.rend()) {
        spoken = "Nada impreso";
    } else {
        // marked holds a non-space, so find_last_not_of never gives npos here.
        std::string text = utf8(marked->text);
        text.erase(text.find_last_not_of(' ') + 1);
        spoken = "Última línea: «" + text + "»";
    }
    spoken += "; página " + std::to_string(page_) + "; ";
    // The /ACK window lies inside the BUSY span, so it is tested before busy(), which gets panel 0
    // because paper was handled just above.
    if (resetting_)
        spoken += "reiniciándose (/INIT bajo, BUSY alto)";
    else if (paperOut_)
        spoken += "sin papel (PE y BUSY altos, /ERROR bajo)";
    else if (nowNs >= workEndNs_ && nowNs < workEndNs_ + kAckNs)
        spoken += "acusa recibo (/ACK bajo)";
    else if (busy(nowNs, 0))
        spoken += "ocupada (BUSY alto)";
    else
        spoken += "lista (BUSY bajo)";
    if (lost_ != 0)
        spoken += "; " + std::to_string(lost_) + (lost_ == 1 ? " byte perdido" : " bytes perdidos");
    return spoken;
}

} // namespace valmire

namespace valmire {

// "text": the lines printed, in UTF-8, one per line, without the blank ones
// at the end; "page": the page in the printer; "printed" and "lost": bytes.
PartFacts Printer::facts(int64_t nowNs) const
{
    std::string text;
    for (const Line &line : lines(nowNs))
        text += utf8(line.text) + '\n';
    // Strips only trailing newlines, so empty lines at the end vanish but a line of spaces stays.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // page() and printed() settle again, which finds nothing more to print.
    return {{"text", text}, {"page", std::to_string(page(nowNs))}, {"printed", std::to_string(printed(nowNs))},
            {"lost", std::to_string(lost_)}};
}

} // namespace valmire
