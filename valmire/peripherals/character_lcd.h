// A 16x2 character LCD with an HD44780 controller, wired as parallel-port
// LCD software commonly wires it:
//   D0-D7 (LCD DB0-DB7)  data pins 2-9
//   E                    pin 1, /STROBE  (high when control bit 0 is 0)
//   R/W                  pin 14, /AUTOFD (high when control bit 1 is 0)
//   RS                   pin 16, /INIT   (high when control bit 2 is 1)
// In 4-bit mode only DB4-DB7 (pins 6-9) carry the nibbles, high nibble first.
//
// The controller latches a write on E's falling edge and then stays busy
// for the instruction's execution time (37 µs, 1.52 ms for clear and home,
// at fosc = 270 kHz); a write that comes while it is busy is lost, as on
// the real chip, and a notice says which and why. While R/W and E are high
// it drives the data pins (a program reads them with control bit 5 set):
// the busy flag and address counter with RS low, the data register with RS
// high. Bus timing (E pulse width and cycle, RS and R/W setup and hold,
// data setup) is judged on the port's clock; writes to two registers are a
// microsecond apart there, so only RS or R/W changing in the same control
// write as E can break it on a real port.
//
// Plugged in, the LCD is as after its power-on reset (the board powers it
// long before a program runs): 8-bit interface, one line, display off,
// DDRAM cleared, address counter 0, incrementing.
#pragma once

#include "peripheral.h"
#include "pin_levels.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace valmire {

class CharacterLcd final : public Peripheral {
public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 2;

    static constexpr uint32_t kEnablePin = pinBit(1);
    static constexpr uint32_t kReadWritePin = pinBit(14);
    static constexpr uint32_t kRegisterSelectPin = pinBit(16);
    static constexpr uint32_t kDataPins = 0xFFu << 1;      // pins 2-9
    static constexpr uint32_t kHighNibblePins = 0xF0u << 1; // pins 6-9: DB4-DB7

    // Execution times at fosc = 270 kHz, and the bus timing, in ns.
    static constexpr int64_t kExecutionNs = 37'000;
    static constexpr int64_t kClearOrHomeNs = 1'520'000;
    static constexpr int64_t kAddressUpdateNs = 4'000;   // tADD: the counter moves after BF clears
    static constexpr int64_t kEnableHighNs = 450;        // PW_EH
    static constexpr int64_t kEnableCycleNs = 1'000;     // tcycE
    static constexpr int64_t kAddressSetupNs = 60;       // tAS: RS, R/W before E rises
    static constexpr int64_t kAddressHoldNs = 20;        // tAH: RS, R/W after E falls
    static constexpr int64_t kDataSetupNs = 195;         // tDSW: data before E falls
    static constexpr int64_t kDataDelayNs = 360;         // tDDR: data out after E rises
    // Initialisation by instruction: the waits after the first and second 0x3.
    static constexpr int64_t kFirstInitWaitNs = 4'100'000;
    static constexpr int64_t kSecondInitWaitNs = 100'000;

    CharacterLcd();

    void pinsChanged(int64_t portNs, uint32_t levels) override;
    PinDrive drives(int64_t nowNs, uint8_t panel) const override;
    int64_t steadyFrom() const override;
    int64_t nextDriveChange(int64_t afterPortNs) const override;
    std::string spokenState(int64_t nowNs) const override;
    PartFacts facts(int64_t nowNs) const override;

    // What the view draws.
    bool displayOn() const { return displayOn_; }
    bool twoLines() const { return twoLines_; }
    bool fourBitMode() const { return !eightBit_; }
    bool cursorOn() const { return cursorOn_; }
    bool blinkOn() const { return blinkOn_; }
    // The code a cell shows (its DDRAM byte), or -1 for a cell nothing
    // drives (the second row in one-line mode).
    int codeAt(int row, int column) const;
    // The cell the cursor is in, or false when it is off the 16 columns (or
    // the address counter points into CGRAM).
    bool cursorCell(int &row, int &column) const;
    // Whether the blinking cursor shows its block at nowNs.
    static bool blinkPhaseOn(int64_t nowNs);
    // Row r (0-7) of custom character index (0-7): five pixels, bit 4 at the left.
    uint8_t customRow(int index, int row) const { return static_cast<uint8_t>(cgram_[index * 8 + row] & 0x1F); }
    bool busy(int64_t nowNs) const { return nowNs < busyUntil_; }

private:
    static constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 2;
    static const std::string kUnsaid;

    void enableRose(int64_t portNs, uint32_t before);
    void enableFell(int64_t portNs, uint32_t before);
    void completeWrite(int64_t portNs, uint8_t byte, bool registerSelect);
    void completeRead(int64_t portNs, bool registerSelect);
    void instruction(int64_t portNs, uint8_t code);
    void writeData(int64_t portNs, uint8_t byte);
    void setBusy(int64_t portNs, int64_t forNs, const std::string &what);
    void moveCounter(bool increment);
    void shiftDisplay(bool left);
    void loadDataRegister();
    uint8_t addressNow(int64_t nowNs) const;
    uint8_t readByte(int64_t nowNs) const;
    bool validDdram(uint8_t address) const;
    std::string lineText(int row) const;
    std::string lostWrite(uint8_t byte, bool registerSelect) const;

    uint32_t levels_ = 0;
    bool plugged_ = false;

    // The bus: when E last rose, when RS or R/W and the data pins last changed.
    int64_t enableRoseNs_ = kLongAgo;
    int64_t addressChangedNs_ = kLongAgo;
    int64_t dataChangedNs_ = kLongAgo;
    bool cycle_ = false;         // E rose since plugged in: its fall ends a transfer
    std::string riseFault_;      // why the transfer E's rise began is lost, if it is
    bool readCycle_ = false;     // R/W high at E's rising edge
    bool cycleRegister_ = false; // RS at E's rising edge
    bool lowNibbleNext_ = false; // 4-bit mode: the next E pulse carries the low nibble
    bool readLowNibble_ = false; // the read in progress gives the low nibble
    uint8_t highNibble_ = 0;
    int64_t nibbleLateNs_ = 0;   // the first half of a 4-bit transfer came while busy, by this much

    // The controller.
    std::array<uint8_t, 128> ddram_{};
    std::array<uint8_t, 64> cgram_{};
    uint8_t address_ = 0;        // the address counter (7 bits in DDRAM, 6 in CGRAM)
    bool inCgram_ = false;
    uint8_t dataRegister_ = 0x20;
    bool dataRegisterStale_ = false; // holds the byte just written, not the RAM at the counter
    uint8_t addressBefore_ = 0;  // the counter as a busy-flag read shows it until addressUpdateNs_
    int64_t addressUpdateNs_ = kLongAgo;
    int64_t busyUntil_ = kLongAgo;
    std::string busyWith_;
    int displayShift_ = 0;
    bool eightBit_ = true;
    bool twoLines_ = false;
    bool displayOn_ = false;
    bool cursorOn_ = false;
    bool blinkOn_ = false;
    bool increment_ = true;
    bool shiftOnWrite_ = false;
    // The initialisation by instruction: 8-bit function sets in a row.
    int eightBitFunctionSets_ = 0;
    int64_t lastFunctionSetNs_ = kLongAgo;
};

} // namespace valmire
