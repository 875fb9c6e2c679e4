// A printer on the parallel port's handshake (Centronics, as IEEE 1284
// calls its compatibility mode). The program puts a byte on D0-D7 (pins
// 2-9) and pulses /STROBE (pin 1) low; the printer takes the byte if the
// data was steady 0.5 µs before /STROBE fell (setup), the pulse lasted
// 0.5 µs (width), and the data stayed 0.5 µs after /STROBE rose (hold), all
// on the port's clock. It raises BUSY (pin 11) as /STROBE falls, keeps it
// while it works, then pulses /ACK (pin 10) low for 5 µs and lowers BUSY as
// /ACK rises: ready for the next byte.
//
// How long it works, as a dot-matrix printer taking bytes into its line
// buffer and moving its paper: 0.1 ms for a character, 2 ms for a line
// feed, 20 ms for a form feed.
//
// A byte strobed while BUSY is high (still working, or out of paper), or
// with the data unsteady, is lost; a notice says which and why.
// SELECT (pin 13) is high: the printer is on line. Out of paper (the
// board's paper-out switch, panel bit 0) it raises PE (pin 12) and BUSY and
// lowers /ERROR (pin 15) until paper is back.
//
// /INIT (pin 16) low resets the printer: the byte being judged is lost,
// the work under way is dropped (no /ACK for it) and the head goes back to
// column 1; what is on the paper stays. While /INIT is low BUSY is high and
// every byte strobed is lost. A program that writes 0 to the control
// register holds the printer in reset.
//
// The page: 80 columns, 66 lines (11 inches at 6 lines per inch). CR
// takes the head back to column 1, LF feeds a line (the head stays where
// it was, so LF without CR prints a staircase), FF ejects the page, TAB goes
// to the next multiple of 8 columns, BS back one; /AUTOFD (pin 14) low makes
// each CR feed a line too. Text past column 80 goes on the next line. Other
// control codes print nothing. Bytes are characters of ISO 8859-1
// (Latin-1), the printer's chosen character table. The newest kKeptLines
// lines are kept, with a count of those dropped.
#pragma once

#include "peripheral.h"

#include <cstdint>
#include <deque>
#include <string>

namespace valmire {

class Printer final : public Peripheral {
public:
    static constexpr int64_t kSetupNs = 500;
    static constexpr int64_t kPulseNs = 500;
    static constexpr int64_t kHoldNs = 500;
    static constexpr int64_t kCharacterNs = 100'000;
    static constexpr int64_t kLineFeedNs = 2'000'000;
    static constexpr int64_t kFormFeedNs = 20'000'000;
    static constexpr int64_t kAckNs = 5'000;
    static constexpr int kColumns = 80;
    static constexpr int kLinesPerPage = 66;
    static constexpr std::size_t kKeptLines = 1000;
    static constexpr uint8_t kPaperOut = 0x01; // panel bit

    // One line of the paper, as Latin-1 bytes (spaces to its last mark).
    struct Line {
        int page = 1;
        std::string text;
    };

    void pinsChanged(int64_t portNs, uint32_t levels) override;
    PinDrive drives(int64_t nowNs, uint8_t panel) const override;
    int64_t steadyFrom() const override { return workEndNs_ + kAckNs; }
    int64_t nextDriveChange(int64_t afterPortNs) const override;
    std::string spokenState(int64_t nowNs) const override;
    PartFacts facts(int64_t nowNs) const override;
    void panelChanged(int64_t portNs, uint8_t panel) override;

    // The lines printed (the newest kKeptLines, each with its page), as of nowNs.
    const std::deque<Line> &lines(int64_t nowNs) const;
    uint64_t droppedLines() const { return droppedLines_; }
    // The page in the printer (1 for the first), the bytes printed and lost.
    int page(int64_t nowNs) const;
    uint64_t printed(int64_t nowNs) const;
    uint64_t lost() const { return lost_; }
    bool busy(int64_t nowNs, uint8_t panel) const;
    bool paperOut() const { return paperOut_; }

    // A line as text (Latin-1 decoded to UTF-8).
    static std::string utf8(const std::string &latin1);

private:
    // The strobe being judged: taken as /STROBE fell, printed once its hold is over.
    struct Strobe {
        bool active = false; // /STROBE fell and its byte is still to be judged
        bool low = false;    // /STROBE still low
        bool autoFeed = false; // /AUTOFD low as it fell: CR feeds a line too
        uint8_t byte = 0;
        int64_t fellNs = 0;
        int64_t roseNs = 0;
    };

    // Prints the pending byte once its hold is over at nowNs.
    void settle(int64_t nowNs) const;
    void dataChanged(int64_t portNs);
    void strobeFell(int64_t portNs, uint8_t byte, bool autoFeed);
    void strobeRose(int64_t portNs);
    void initFell(int64_t portNs);
    // The byte being judged is lost: a notice says why (why() composes it,
    // only when notices are kept).
    template <class Why> void spoil(int64_t portNs, const Why &why);
    template <class Why> void lose(int64_t portNs, uint8_t byte, const Why &why);
    void print(uint8_t byte, bool autoFeed) const;
    void feedLine() const;
    void newPage() const;
    void newLine() const;

    bool started_ = false;
    uint32_t levels_ = 0;
    int64_t dataSinceNs_ = INT64_MIN / 2; // steady since plugged in
    int64_t workEndNs_ = INT64_MIN / 2;   // /ACK falls then; BUSY falls kAckNs later
    bool paperOut_ = false;
    bool resetting_ = false; // /INIT low
    uint64_t lost_ = 0;

    // Settled lazily, as time passes: what a read at nowNs sees is what the
    // printer did by then, whether or not another change has come since.
    mutable Strobe strobe_;
    mutable std::deque<Line> lines_{Line{}};
    mutable uint64_t droppedLines_ = 0;
    mutable int column_ = 0;
    mutable int lineOnPage_ = 0;
    mutable int page_ = 1;
    mutable uint64_t printed_ = 0;
};

} // namespace valmire
