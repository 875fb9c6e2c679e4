/*
 * Simulates an HD44780-style character display wired to the port's pins. pinsChanged records when
 * RS, R/W and the data pins last changed and passes each rise or fall of E on. enableRose checks
 * cycle time and address setup. enableFell checks pulse width, hold and data setup, joins 4-bit
 * nibbles and hands whole bytes to completeWrite or completeRead, which drop them while the busy
 * time set by setBusy lasts. drives, steadyFrom and nextDriveChange tell the caller what the
 * display puts on the data pins during a read; codeAt, lineText, spokenState and facts describe
 * what it shows. Timing violations become Spanish notices, or just kUnsaid when noting() is false.
 */
#include "character_lcd.h"

#include "hd44780_rom.h"

#include <algorithm>
#include <cstdio>

namespace valmire {

namespace {

// "31 µs", "1,45 ms": how long, as a notice says it (never "0 µs").
std::string duration(int64_t ns)
{
    char text[32];
    if (ns < 1'000'000)
        std::snprintf(text, sizeof text, "%lld µs", static_cast<long long>((ns + 999) / 1000));
    else
        std::snprintf(text, sizeof text, "%lld,%02lld ms", static_cast<long long>(ns / 1'000'000),
                      static_cast<long long>(ns % 1'000'000 / 10'000));
    return text;
}

std::string hex(unsigned value, int digits = 2)
{
    char text[8];
    // digits sets the zero-padded width: 3 with 2 digits gives 0x03, with 1 digit gives 0x3.
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

const char *instructionName(uint8_t code)
{
    if (code == 0x00)
        return "ninguna";
    if (code == 0x01)
        return "borrar la pantalla";
    // The instruction is chosen by the highest set bit, so each test checks the next power of two:
    // 0x38 lies in 0x20-0x3F, the function set.
    if (code < 0x04)
        return "volver al inicio";
    if (code < 0x08)
        return "modo de entrada";
    if (code < 0x10)
        return "encender o apagar pantalla y cursor";
    if (code < 0x20)
        return "desplazar cursor o pantalla";
    if (code < 0x40)
        return "modo de funcionamiento";
    if (code < 0x80)
        return "fijar la dirección de CGRAM";
    return "fijar la dirección de DDRAM";
}

// The blinking cursor alternates every 409.6 ms at fosc = 250 kHz, so
// 379 ms at 270 kHz.
constexpr int64_t kBlinkHalfPeriodNs = 409'600'000LL * 250 / 270;

} // namespace

// DDRAM starts as all spaces (0x20), as after a clear.
CharacterLcd::CharacterLcd() { ddram_.fill(0x20); }

void CharacterLcd::pinsChanged(int64_t portNs, uint32_t levels)
{
    // The first call only records the levels, since there is no earlier state to compare them
    // with.
    if (!plugged_) {
        // E may be high as it is plugged in (control 0xCC holds /STROBE
        // high): that is no transfer; the first rise starts one.
        plugged_ = true;
        levels_ = levels;
        return;
    }
    const uint32_t before = levels_;
    // XOR marks the pins that changed. RS or R/W and the data pins are timed separately because
    // each has its own setup rule.
    const uint32_t changed = before ^ levels;
    levels_ = levels;
    if (changed & (kRegisterSelectPin | kReadWritePin))
        addressChangedNs_ = portNs;
    if (changed & kDataPins)
        dataChangedNs_ = portNs;
    if (changed & kEnablePin) {
        if (levels & kEnablePin)
            enableRose(portNs, before);
        else
            enableFell(portNs, before);
    }
}

// A fault that loses a transfer, for a copy whose notices no one reads:
// that there is one is all that counts there.
const std::string CharacterLcd::kUnsaid = "-";

void CharacterLcd::enableRose(int64_t portNs, uint32_t before)
{
    (void)before;
    // A violation found at the rise is kept until the fall, which reports the lost transfer once
    // the whole cycle is known.
    riseFault_.clear();
    // Cycle time runs from rise to rise: a rise 800 ns after the previous one breaks the 1000 ns
    // minimum.
    if (portNs - enableRoseNs_ < kEnableCycleNs)
        riseFault_ = !noting() ? kUnsaid
                               : "el ciclo de E duró " + std::to_string(portNs - enableRoseNs_)
                                     + " ns y debe durar al menos 1000 ns (tcycE)";
    else if (portNs - addressChangedNs_ < kAddressSetupNs)
        riseFault_ = !noting() ? kUnsaid : "RS o R/W cambió a la vez que subía E; deben estar fijos 60 ns antes (tAS)";
    enableRoseNs_ = portNs;
    cycle_ = true;
    // Direction and register are latched at the rise; a change of RS or R/W while E is high is
    // caught at the fall.
    readCycle_ = (levels_ & kReadWritePin) != 0;
    cycleRegister_ = (levels_ & kRegisterSelectPin) != 0;
    // In 4-bit mode, a read drives the low nibble when the high one has already been transferred.
    readLowNibble_ = !eightBit_ && lowNibbleNext_;
}

void CharacterLcd::enableFell(int64_t portNs, uint32_t before)
{
    if (!cycle_)
        return; // E high since plugged in
    cycle_ = false;
    std::string fault = riseFault_;
    const int64_t width = portNs - enableRoseNs_;
    if (fault.empty() && width < kEnableHighNs)
        fault = !noting() ? kUnsaid
                          : "el pulso de E duró " + std::to_string(width) + " ns y debe durar al menos 450 ns (PW_EH)";
    // Equal times mean RS or R/W changed in the same step as E fell, leaving no hold time. A
    // change later than the rise means it moved while E was high.
    if (fault.empty() && addressChangedNs_ == portNs)
        fault = "RS o R/W cambió a la vez que bajaba E; deben seguir fijos 20 ns después (tAH)";
    else if (fault.empty() && addressChangedNs_ > enableRoseNs_)
        fault = "RS o R/W cambió con E alto";
    // Data setup applies only to writes; during a read the display drives the data pins itself.
    if (fault.empty() && !readCycle_ && portNs - dataChangedNs_ < kDataSetupNs)
        fault = !noting() ? kUnsaid
                          : "los datos cambiaron " + std::to_string(portNs - dataChangedNs_)
                                + " ns antes de bajar E y deben estar fijos 195 ns antes (tDSW)";

    // Latched on the falling edge: the data pins as they were while E was high.
    const auto bus = static_cast<uint8_t>((before & kDataPins) >> 1);
    if (!fault.empty()) {
        // Either way, a transfer with a violation changes no state, so in 4-bit mode the nibble
        // phase stays where it was.
        if (!noting())
            return;
        std::string what;
        if (readCycle_)
            what = std::string("Lectura con RS=") + (cycleRegister_ ? "1" : "0") + " perdida";
        else if (eightBit_)
            what = lostWrite(bus, cycleRegister_);
        else
            what = std::string(lowNibbleNext_ ? "Nibble bajo " : "Nibble alto ") + hex(bus >> 4, 1) + " con RS="
                 + (cycleRegister_ ? "1" : "0") + " perdido";
        notices_.add(portNs, what + ": " + fault + ".");
        return;
    }

    uint8_t byte = bus;
    if (!eightBit_) {
        const auto nibble = static_cast<uint8_t>(bus >> 4);
        // For the first nibble of a pair, only the value is stored. Its lateness is recorded now,
        // because a busy controller loses the byte even if it is free by the second nibble.
        if (!lowNibbleNext_) {
            lowNibbleNext_ = true;
            highNibble_ = nibble;
            const bool counts = !readCycle_ || cycleRegister_; // a busy-flag read may come while busy
            nibbleLateNs_ = counts && busy(portNs) ? busyUntil_ - portNs : 0;
            return;
        }
        lowNibbleNext_ = false;
        // A high nibble 0x3 followed by 0x8 gives 0x38.
        byte = static_cast<uint8_t>(highNibble_ << 4 | nibble);
    }
    if (readCycle_)
        completeRead(portNs, cycleRegister_);
    else
        completeWrite(portNs, byte, cycleRegister_);
}

std::string CharacterLcd::lostWrite(uint8_t byte, bool registerSelect) const
{
    if (!registerSelect)
        return "Instrucción " + hex(byte) + " (" + instructionName(byte) + ") perdida";
    if (inCgram_)
        return "Dato " + hex(byte) + " para un carácter propio (CGRAM) perdido";
    if (hd44780::isCustom(byte))
        return "Carácter propio " + std::to_string(hd44780::customIndex(byte)) + " (" + hex(byte) + ") perdido";
    return "Carácter '" + std::string(hd44780::romText(byte)) + "' (" + hex(byte) + ") perdido";
}

void CharacterLcd::completeWrite(int64_t portNs, uint8_t byte, bool registerSelect)
{
    // Lateness is the larger of the busy time left now and the time recorded at the first nibble.
    // Example: busy until 37 µs, first nibble at 30 µs and second at 40 µs gives 7 µs late.
    const int64_t late = std::max(busy(portNs) ? busyUntil_ - portNs : 0, nibbleLateNs_);
    nibbleLateNs_ = 0;
    if (late > 0) {
        if (noting())
            notices_.add(portNs, lostWrite(byte, registerSelect) + ": el controlador seguía ocupado con " + busyWith_
                                 + " (faltaban " + duration(late) + ").");
        return;
    }
    if (registerSelect)
        writeData(portNs, byte);
    else
        instruction(portNs, byte);
}

void CharacterLcd::completeRead(int64_t portNs, bool registerSelect)
{
    const int64_t late = std::max(busy(portNs) ? busyUntil_ - portNs : 0, nibbleLateNs_);
    nibbleLateNs_ = 0;
    if (!registerSelect)
        return; // the busy flag and the counter: nothing changes
    if (late > 0) {
        if (noting())
            notices_.add(portNs, "Lectura de datos perdida: el controlador seguía ocupado con " + busyWith_ + " (faltaban "
                                 + duration(late) + ").");
        return;
    }
    // After a data write, the data register holds the written byte rather than the byte at the
    // counter, until an address instruction or a read reloads it.
    if (dataRegisterStale_)
        notices_.add(portNs, "Lectura de datos justo después de escribir: lo leído (" + hex(dataRegister_)
                                 + ") es lo escrito, no lo que hay en la dirección; fije antes la dirección.");
    // The byte went out while E was high; the counter moves on and the
    // data register takes the next address's byte.
    addressBefore_ = address_;
    moveCounter(increment_);
    loadDataRegister();
    // Until this moment, a busy-flag read still shows addressBefore_, the counter before the read
    // moved it.
    addressUpdateNs_ = portNs + kExecutionNs + kAddressUpdateNs;
    setBusy(portNs, kExecutionNs, "la lectura anterior");
}

void CharacterLcd::instruction(int64_t portNs, uint8_t code)
{
    if (code == 0x00)
        return; // no instruction has this code
    int64_t takes = kExecutionNs;
    // Only 0x30-0x3F count toward the three-step initialisation; any other instruction resets the
    // count below.
    const bool eightBitFunctionSet = (code & 0xF0) == 0x30;
    // Clear also restores increment mode; return home leaves DDRAM and the entry mode as they
    // were.
    if (code == 0x01) {
        ddram_.fill(0x20);
        address_ = 0;
        inCgram_ = false;
        displayShift_ = 0;
        increment_ = true;
        loadDataRegister();
        takes = kClearOrHomeNs;
    } else if (code < 0x04) {
        address_ = 0;
        inCgram_ = false;
        displayShift_ = 0;
        loadDataRegister();
        takes = kClearOrHomeNs;
    } else if (code < 0x08) {
        // Bit 1 chooses increment and bit 0 shifts the display on each write: 0x06 is increment
        // without shift.
        increment_ = (code & 0x02) != 0;
        shiftOnWrite_ = (code & 0x01) != 0;
    } else if (code < 0x10) {
        displayOn_ = (code & 0x04) != 0;
        cursorOn_ = (code & 0x02) != 0;
        blinkOn_ = (code & 0x01) != 0;
    } else if (code < 0x20) {
        // Bit 3 shifts the display instead of moving the counter, and bit 2 chooses right, so left
        // means bit 2 is clear.
        if (code & 0x08)
            shiftDisplay((code & 0x04) == 0);
        else
            moveCounter((code & 0x04) != 0);
        loadDataRegister();
    } else if (code < 0x40) {
        if (eightBitFunctionSet) {
            // Initialisation by instruction: 0x3 three times, the first two
            // followed by waits that a controller whose power-on reset
            // failed needs. This one was reset as it was plugged in.
            const int64_t gap = portNs - lastFunctionSetNs_;
            // eightBitFunctionSets_ counts consecutive 0x3 instructions: at 1 the gap after the
            // first is checked, at 2 the gap after the second.
            if (eightBitFunctionSets_ == 1 && gap <= kFirstInitWaitNs)
                notices_.add(portNs, "Inicialización: el segundo 0x3 llegó " + duration(gap)
                                         + " después del primero; hay que esperar más de 4,1 ms. Esta pantalla lo "
                                           "aceptó, pero una que no se reinició al encenderse podría no hacerlo.");
            else if (eightBitFunctionSets_ == 2 && gap <= kSecondInitWaitNs)
                notices_.add(portNs, "Inicialización: el tercer 0x3 llegó " + duration(gap)
                                         + " después del segundo; hay que esperar más de 100 µs. Esta pantalla lo "
                                           "aceptó, pero una que no se reinició al encenderse podría no hacerlo.");
            ++eightBitFunctionSets_;
            lastFunctionSetNs_ = portNs;
        }
        // Every function set restarts the nibble phase, so the next 4-bit transfer is taken as a
        // high nibble.
        eightBit_ = (code & 0x10) != 0;
        twoLines_ = (code & 0x08) != 0;
        lowNibbleNext_ = false;
    } else if (code < 0x80) {
        // CGRAM addresses take six bits (64 bytes); data writes go there until a DDRAM address is
        // set.
        address_ = code & 0x3F;
        inCgram_ = true;
        loadDataRegister();
    } else {
        // Seven bits. In two-line mode, 0x28-0x3F and 0x68-0x7F hold no cells.
        address_ = code & 0x7F;
        inCgram_ = false;
        if (!validDdram(address_))
            notices_.add(portNs, "Dirección de DDRAM " + hex(address_) + " fuera de la memoria de la pantalla ("
                                     + (twoLines_ ? "en dos líneas: 0x00-0x27 y 0x40-0x67" : "en una línea: 0x00-0x4F")
                                     + "): lo que se escriba ahí no se guarda.");
        loadDataRegister();
    }
    if (!eightBitFunctionSet)
        eightBitFunctionSets_ = 0;
    addressUpdateNs_ = kLongAgo;
    setBusy(portNs, takes, std::string("la instrucción anterior (") + instructionName(code) + ", " + hex(code) + ")");
}

void CharacterLcd::writeData(int64_t portNs, uint8_t byte)
{
    addressBefore_ = address_;
    if (inCgram_)
        cgram_[address_ & 0x3F] = byte;
    else if (validDdram(address_))
        ddram_[address_] = byte;
    dataRegister_ = byte;
    dataRegisterStale_ = true;
    moveCounter(increment_);
    // Shifting on write applies only to DDRAM writes, in the counter's direction.
    if (shiftOnWrite_ && !inCgram_)
        shiftDisplay(increment_);
    addressUpdateNs_ = portNs + kExecutionNs + kAddressUpdateNs;
    std::string what;
    if (inCgram_)
        what = "el dato anterior (" + hex(byte) + ", para CGRAM)";
    else if (hd44780::isCustom(byte))
        what = "el carácter anterior (propio " + std::to_string(hd44780::customIndex(byte)) + ")";
    else
        what = "el carácter anterior ('" + std::string(hd44780::romText(byte)) + "', " + hex(byte) + ")";
    setBusy(portNs, kExecutionNs, what);
}

void CharacterLcd::setBusy(int64_t portNs, int64_t forNs, const std::string &what)
{
    busyUntil_ = portNs + forNs;
    busyWith_ = what;
}

void CharacterLcd::moveCounter(bool increment)
{
    if (inCgram_) {
        // The CGRAM counter wraps within 0x00-0x3F in both directions.
        address_ = static_cast<uint8_t>((address_ + (increment ? 1 : -1)) & 0x3F);
        return;
    }
    // Two lines: 0x00-0x27 then 0x40-0x67, round again; one line: 0x00-0x4F.
    const uint8_t last = twoLines_ ? 0x67 : 0x4F;
    if (increment)
        address_ = address_ == last ? 0x00 : twoLines_ && address_ == 0x27 ? 0x40 : (address_ + 1) & 0x7F;
    else
        address_ = address_ == 0x00 ? last : twoLines_ && address_ == 0x40 ? 0x27 : (address_ - 1) & 0x7F;
}

void CharacterLcd::shiftDisplay(bool left)
{
    // Kept modulo 80, which the 40 of each line in two-line mode divides.
    displayShift_ = (displayShift_ + (left ? 1 : 79)) % 80;
}

void CharacterLcd::loadDataRegister()
{
    // An address with no DDRAM cell reads as a space.
    dataRegister_ = inCgram_ ? cgram_[address_ & 0x3F] : validDdram(address_) ? ddram_[address_] : 0x20;
    dataRegisterStale_ = false;
}

bool CharacterLcd::validDdram(uint8_t address) const
{
    // The mask folds the second line onto the first: 0x45 gives 5, which is valid, while 0x68
    // gives 40, which is not.
    return twoLines_ ? (address & 0x3F) < 40 : address < 80;
}

uint8_t CharacterLcd::addressNow(int64_t nowNs) const
{
    // Until the update time passes, a busy-flag read shows the counter as it was before the last
    // data write or read.
    return nowNs < addressUpdateNs_ ? addressBefore_ : address_;
}

uint8_t CharacterLcd::readByte(int64_t nowNs) const
{
    // RS high reads the data register; RS low reads the busy flag in bit 7 and the counter in bits
    // 0-6.
    if (levels_ & kRegisterSelectPin)
        return dataRegister_;
    return static_cast<uint8_t>((busy(nowNs) ? 0x80 : 0x00) | (addressNow(nowNs) & 0x7F));
}

PinDrive CharacterLcd::drives(int64_t nowNs, uint8_t panel) const
{
    (void)panel;
    // Data out while R/W and E are high, valid tDDR after E rose.
    if (!(levels_ & kReadWritePin) || !(levels_ & kEnablePin) || nowNs - enableRoseNs_ < kDataDelayNs)
        return {};
    const uint8_t byte = readByte(nowNs);
    if (eightBit_)
        return {kDataPins, static_cast<uint32_t>(byte) << 1};
    const unsigned nibble = readLowNibble_ ? byte & 0x0F : byte >> 4;
    return {kHighNibblePins, nibble << 5};
}

// What it drives changes with time only while it drives: as its data
// becomes valid, as the busy flag falls and as the address counter settles.
int64_t CharacterLcd::steadyFrom() const
{
    if (!(levels_ & kReadWritePin) || !(levels_ & kEnablePin))
        return INT64_MIN;
    // After the latest of these moments, readByte stops changing for as long as E stays high.
    return std::max({enableRoseNs_ + kDataDelayNs, busyUntil_, addressUpdateNs_});
}

// The same moments, one at a time, while it drives.
int64_t CharacterLcd::nextDriveChange(int64_t afterPortNs) const
{
    if (!(levels_ & kReadWritePin) || !(levels_ & kEnablePin))
        return INT64_MAX;
    int64_t next = INT64_MAX;
    for (const int64_t at : {enableRoseNs_ + kDataDelayNs, busyUntil_, addressUpdateNs_})
        if (at > afterPortNs)
            next = std::min(next, at);
    return next;
}

int CharacterLcd::codeAt(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return -1;
    if (!twoLines_)
        return row == 0 ? ddram_[(displayShift_ + column) % 80] : -1;
    // In two-line mode, row 1 starts at 0x40 and each line wraps within its 40 cells.
    return ddram_[row * 0x40 + (displayShift_ + column) % 40];
}

bool CharacterLcd::cursorCell(int &row, int &column) const
{
    if (inCgram_ || !validDdram(address_))
        return false;
    if (twoLines_) {
        row = address_ >> 6;
        // The column relative to the shift, brought into 0-39: address 0x42 with shift 5 gives (2
        // - 5 + 40) % 40 = 37, and false when that lies beyond kColumns.
        column = ((address_ & 0x3F) - displayShift_ % 40 + 40) % 40;
    } else {
        row = 0;
        column = (address_ - displayShift_ + 80) % 80;
    }
    return column < kColumns;
}

// The phase flips every half period, and the cursor shows in even phases, so it is on at time 0.
bool CharacterLcd::blinkPhaseOn(int64_t nowNs) { return (nowNs / kBlinkHalfPeriodNs) % 2 == 0; }

std::string CharacterLcd::lineText(int row) const
{
    std::string text;
    std::size_t kept = 0; // up to the last character that is not a space
    for (int column = 0; column < kColumns; ++column) {
        const int code = codeAt(row, column);
        // A row the display does not show, such as row 1 in one-line mode, gives an empty line.
        if (code < 0)
            return {};
        const auto byte = static_cast<uint8_t>(code);
        if (hd44780::isCustom(byte))
            text += "[propio " + std::to_string(hd44780::customIndex(byte)) + "]";
        else
            text += hd44780::romText(byte);
        if (text.back() != ' ')
            kept = text.size();
    }
    // Only trailing spaces are cut; spaces between characters stay.
    text.resize(kept);
    return text;
}

std::string CharacterLcd::spokenState(int64_t nowNs) const
{
    (void)nowNs;
    if (!displayOn_)
        return "Pantalla apagada";
    std::string spoken;
    for (int row = 0; row < kRows; ++row) {
        const std::string text = lineText(row);
        spoken += (row == 0 ? "Línea " : "; línea ") + std::to_string(row + 1) + ": "
                + (text.empty() ? "vacía" : "«" + text + "»");
    }
    if (!twoLines_)
        spoken += " (modo de una línea)";
    int row = 0;
    int column = 0;
    // The cursor position is spoken only when the underline or the blink is on.
    if (cursorOn_ || blinkOn_) {
        spoken += blinkOn_ ? "; cursor parpadeante " : "; cursor ";
        if (cursorCell(row, column))
            spoken += "en la línea " + std::to_string(row + 1) + ", columna " + std::to_string(column + 1);
        else
            spoken += "fuera de la vista";
    }
    return spoken;
}

} // namespace valmire

namespace valmire {

// "line1", "line2": each line's text without its trailing spaces (empty
// while the display is off); "display": 1 when on; "interface": 4 or 8 (bits).
PartFacts CharacterLcd::facts(int64_t nowNs) const
{
    (void)nowNs;
    // Both lines read empty while the display is off, although DDRAM keeps its contents.
    return {{"line1", displayOn_ ? lineText(0) : std::string()},
            {"line2", displayOn_ ? lineText(1) : std::string()},
            {"display", displayOn_ ? "1" : "0"},
            {"interface", eightBit_ ? "8" : "4"}};
}

} // namespace valmire
