// The HD44780 LCD model, fed (time, pin levels) sequences as the port's
// clock dates them: each case drives the pins as a program would, and
// checks what the LCD shows or answers and the notices it gives.
#include "character_lcd.h"

#include <QTest>

#include <algorithm>
#include <cstdio>

#include <functional>
#include <string>

using valmire::CharacterLcd;

namespace {

// Drives the LCD's pins: each change a port access (1 µs) after the last
// unless told otherwise.
class Bus {
public:
    // Times here are nanoseconds, so the default gap is 1 µs; an E pulse made with the defaults is
    // 1000 ns wide, well over the 450 ns the notices ask for.
    static constexpr int64_t kAccess = 1'000;

    // Reports the plugged-in levels at the starting time first, so the first real change is
    // measured against that state and not against nothing.
    Bus() { lcd.pinsChanged(t, levels); }

    // `after` counts from the previous change or wait, so passing 0 puts this change at the same
    // nanosecond as the last one.
    void change(uint32_t newLevels, int64_t after = kAccess)
    {
        t += after;
        levels = newLevels;
        lcd.pinsChanged(t, levels);
    }
    void data(uint8_t byte, int64_t after = kAccess)
    {
        // The data byte sits one bit up, D0 at bit 1: 'A' (0x41) becomes 0x82. Clearing kDataPins
        // first keeps E, RS and R/W as they were.
        change((levels & ~CharacterLcd::kDataPins) | (uint32_t{byte} << 1), after);
    }
    // RS and R/W with E low, then E high, then E low: a transfer.
    void control(bool rs, bool read, int64_t after = kAccess)
    {
        // Clears E along with RS and R/W, so a transfer always starts with E low; when nothing
        // differs no change is made, and consecutive writes to the same register take no extra
        // access.
        uint32_t next = levels & ~(CharacterLcd::kEnablePin | CharacterLcd::kRegisterSelectPin | CharacterLcd::kReadWritePin);
        next |= (rs ? CharacterLcd::kRegisterSelectPin : 0) | (read ? CharacterLcd::kReadWritePin : 0);
        if (next != levels)
            change(next, after);
    }
    // The second change reads `levels` after the first updated it, so E falls `high` ns after it
    // rose while the other pins stay put.
    void pulse(int64_t high = kAccess)
    {
        change(levels | CharacterLcd::kEnablePin);
        change(levels & ~CharacterLcd::kEnablePin, high);
    }
    // `after` delays only the control change; the data change and both E edges follow 1 µs apart
    // each.
    void write8(bool rs, uint8_t byte, int64_t after = kAccess)
    {
        control(rs, false, after);
        data(byte);
        pulse();
    }
    // Both halves travel on D4-D7: `byte & 0xF0` keeps the high nibble in place, and `byte << 4`
    // moves the low one up, the cast dropping what overflows. With 0x28 and highFirst, 0x20 goes
    // first, then 0x80.
    void write4(bool rs, uint8_t byte, bool highFirst = true)
    {
        control(rs, false);
        for (int half = 0; half < 2; ++half) {
            // True on the first half when highFirst, on the second otherwise.
            const bool high = (half == 0) == highFirst;
            data(static_cast<uint8_t>(high ? byte & 0xF0 : byte << 4));
            pulse();
        }
    }
    // One E pulse with RS and R/W low, for the steps before the LCD has been told to use 4 bits.
    void nibble(uint8_t value) // one 4-bit transfer of an instruction (init by instruction)
    {
        control(false, false);
        data(static_cast<uint8_t>(value << 4));
        pulse();
    }
    // Moves time with no pin change, so the next change's `after` counts from here.
    void wait(int64_t ns) { t += ns; }
    // `gap` runs from each character's E fall; the next character's data change still comes one
    // access after it.
    void text8(const char *text, int64_t gap)
    {
        for (const char *c = text; *c; ++c) {
            write8(true, static_cast<uint8_t>(*c));
            wait(gap);
        }
    }
    // E raised with R/W high: what the LCD drives on D0-D7 a port access later.
    uint8_t readHigh(bool rs)
    {
        // The LCD is sampled one access after E rose without moving t, so E then falls one access
        // after the rise.
        control(rs, true);
        change(levels | CharacterLcd::kEnablePin);
        const valmire::PinDrive drive = lcd.drives(t + kAccess, 0);
        // Lines the LCD leaves undriven read as 1, pulled high: in 4-bit mode, driving 0xC on
        // D4-D7 reads back as 0xCF.
        const auto byte = static_cast<uint8_t>(((0x1FE & ~drive.mask) | (drive.levels & drive.mask)) >> 1);
        change(levels & ~CharacterLcd::kEnablePin);
        return byte;
    }
    // Waits on the busy flag (8-bit reads), as a correct program does.
    void whileBusy8()
    {
        // Each read takes about three accesses; after 10,000 busy reads qFail records the failure
        // and the helper returns instead of looping on.
        for (int reads = 0; readHigh(false) & 0x80; ++reads)
            if (reads == 10'000) { // an LCD that never answers: fail, not hang
                QTest::qFail("the busy flag never cleared", __FILE__, __LINE__);
                return;
            }
        // Turns R/W back to write with E low, so the write that follows starts from a
        // write-direction bus.
        control(false, false);
    }

    CharacterLcd lcd;
    // Starts 1 ms in, in nanoseconds; every case's times are offsets from here.
    int64_t t = 1'000'000;
    // As plugged in: control 0xCC holds E, R/W and RS high.
    uint32_t levels = CharacterLcd::kEnablePin | CharacterLcd::kReadWritePin | CharacterLcd::kRegisterSelectPin;
};

// 1.6 ms after clear display and 40 µs after the other instructions; cases that lose writes
// shorten these gaps on purpose.
void init8(Bus &bus) // function set 8-bit two lines, display on, clear, entry increment
{
    for (uint8_t code : {0x38, 0x0C, 0x01, 0x06}) {
        bus.write8(false, code);
        bus.wait(code == 0x01 ? 1'600'000 : 40'000);
    }
}

// Three 0x3 nibbles (4.2 ms, 150 µs, 40 µs apart), then 0x2 switches to 4 bits; after that each
// instruction goes as two nibbles, 0x28 being 4-bit, two lines.
void init4(Bus &bus, bool highFirst = true)
{
    for (auto [nibble, wait] : {std::pair{0x3, 4'200'000}, {0x3, 150'000}, {0x3, 40'000}, {0x2, 40'000}}) {
        bus.nibble(static_cast<uint8_t>(nibble));
        bus.wait(wait);
    }
    for (uint8_t code : {0x28, 0x0E, 0x01, 0x06}) {
        bus.write4(false, code, highFirst);
        bus.wait(code == 0x01 ? 1'600'000 : 40'000);
    }
}

std::string hex(uint8_t byte)
{
    char text[8];
    // Two uppercase hex digits; eight bytes hold them and the terminator.
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// The byte on D0-D7 while the LCD drives them ("--" while it does not).
std::string drivenByte(const CharacterLcd &lcd, int64_t nowNs)
{
    // Unlike readHigh, undriven lines are not filled with ones here: any nonzero mask prints the
    // driven levels, and an empty one prints "--".
    const valmire::PinDrive drive = lcd.drives(nowNs, 0);
    return drive.mask ? hex(static_cast<uint8_t>(drive.levels >> 1)) : "--";
}

// The moments nextDriveChange names from fromNs on, up to toNs, with the byte
// driven after each ("+360 ns: 80"); or where drives() changed unannounced,
// scanned every 10 ns.
std::string driveChanges(const CharacterLcd &lcd, int64_t fromNs, int64_t toNs)
{
    // Starts with the byte driven at fromNs, then appends one entry per announced change.
    std::string changes = drivenByte(lcd, fromNs);
    for (int64_t at = fromNs; at < toNs;) {
        const int64_t next = lcd.nextDriveChange(at);
        const std::string before = drivenByte(lcd, at);
        // Checks every 10 ns up to the next announced change (or toNs), and stops at the first
        // byte that differs from the one at `at`.
        for (int64_t t = at + 10; t < std::min(next, toNs); t += 10)
            if (drivenByte(lcd, t) != before)
                return changes + "; unannounced at +" + std::to_string(t - fromNs) + " ns";
        // Changes at or after toNs are not reported.
        if (next >= toNs)
            break;
        changes += "; +" + std::to_string(next - fromNs) + " ns: " + drivenByte(lcd, next);
        at = next;
    }
    return changes;
}

struct Case {
    const char *name;
    std::function<std::string(Bus &)> run; // what the case observes (by default what the LCD shows)
    // Compared as UTF-8, since the expected texts carry accented letters.
    const char *expected;
    const char *notice; // a part of the notices given, or "" for none
};

// Each case runs on a fresh Bus, so its pins start as plugged in and its notices start empty.
const Case kCases[] = {
    {"8-bit: two lines of text and the cursor",
     [](Bus &bus) {
         init8(bus);
         bus.text8("Hola mundo", 40'000);
         bus.write8(false, 0xC0);
         bus.wait(40'000);
         bus.text8("Adios", 40'000);
         bus.write8(false, 0x0F); // cursor on, blinking
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «Hola mundo»; línea 2: «Adios»; cursor parpadeante en la línea 2, columna 6", ""},
    {"4-bit: initialised by instruction, high nibble first",
     [](Bus &bus) {
         init4(bus);
         for (char c : std::string("Hi")) {
             bus.write4(true, static_cast<uint8_t>(c));
             bus.wait(40'000);
         }
         bus.write4(false, 0xC0);
         bus.wait(40'000);
         bus.write4(true, 0xEE); // ñ in ROM A00
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «Hi»; línea 2: «ñ»; cursor en la línea 2, columna 2", ""},
    {"a character 10 µs after the last is lost",
     [](Bus &bus) {
         init8(bus);
         // Busy ends 37 µs after 'H''s E fall, but 'o''s E falls 13 µs after it (a 10 µs wait plus
         // data, E up and E down): 37 − 13 = 24 µs short, as the notice says.
         bus.text8("Ho", 10'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «H»; línea 2: vacía",
     "Carácter 'o' (0x6F) perdido: el controlador seguía ocupado con el carácter anterior ('H', 0x48) (faltaban 24 µs)."},
    {"a character 100 µs after clear display is lost",
     [](Bus &bus) {
         init8(bus);
         bus.text8("X", 40'000);
         bus.write8(false, 0x01);
         // 100 µs after clear display, whose run init8 covers with 1.6 ms.
         bus.wait(100'000);
         bus.text8("A", 40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: vacía; línea 2: vacía",
     "Carácter 'A' (0x41) perdido: el controlador seguía ocupado con la instrucción anterior (borrar la pantalla, "
     "0x01) (faltaban 1,41 ms)."},
    {"an E pulse of 300 ns loses the write",
     [](Bus &bus) {
         init8(bus);
         bus.control(true, false);
         bus.data('Z');
         bus.pulse(300);
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: vacía; línea 2: vacía",
     "Carácter 'Z' (0x5A) perdido: el pulso de E duró 300 ns y debe durar al menos 450 ns (PW_EH)."},
    {"E rising 800 ns after its last rise loses the write",
     [](Bus &bus) {
         init8(bus);
         bus.control(true, false);
         bus.data('Z');
         // The first pulse, 500 ns wide, is a good write and leaves the Z; the second rise comes
         // 500 + 300 = 800 ns after the first.
         bus.change(bus.levels | CharacterLcd::kEnablePin);
         bus.change(bus.levels & ~CharacterLcd::kEnablePin, 500);
         bus.change(bus.levels | CharacterLcd::kEnablePin, 300);
         bus.change(bus.levels & ~CharacterLcd::kEnablePin, 500);
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «Z»; línea 2: vacía",
     "Carácter 'Z' (0x5A) perdido: el ciclo de E duró 800 ns y debe durar al menos 1000 ns (tcycE)."},
    {"RS set in the same write that raises E loses the write",
     [](Bus &bus) {
         init8(bus);
         bus.data('Q');
         // With no control call, RS and E rise in one change, so RS is not fixed beforehand.
         bus.change(bus.levels | CharacterLcd::kEnablePin | CharacterLcd::kRegisterSelectPin);
         bus.change(bus.levels & ~CharacterLcd::kEnablePin);
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: vacía; línea 2: vacía", "RS o R/W cambió a la vez que subía E; deben estar fijos 60 ns antes (tAS)"},
    {"data changed 100 ns before E falls loses the write",
     [](Bus &bus) {
         init8(bus);
         bus.control(true, false);
         bus.data('Q');
         bus.change(bus.levels | CharacterLcd::kEnablePin);
         // Data changes with E already high, and E falls only 100 ns later.
         bus.data('R');
         bus.change(bus.levels & ~CharacterLcd::kEnablePin, 100);
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: vacía; línea 2: vacía", "los datos cambiaron 100 ns antes de bajar E y deben estar fijos 195 ns antes (tDSW)"},
    {"busy flag and address counter through a write (8-bit)",
     [](Bus &bus) {
         init8(bus);
         bus.write8(true, 'H');
         std::string seen;
         for (int64_t at : {5'000, 20'000, 5'000, 5'000}) { // reads at 8, 30, 37 (busy ends) and 44 µs (tADD)
             bus.wait(at);
             seen += hex(bus.readHigh(false)) + " ";
         }
         return seen;
     },
     "80 80 00 01 ", ""},
    {"the drive's changes named as they come: data valid, busy flag down, counter moved",
     [](Bus &bus) {
         init8(bus);
         bus.write8(true, 'A');
         // write8 ends with E's fall; control and the E rise add one access each, the 2000 ns the
         // expected text starts with.
         const int64_t fellNs = bus.t;
         bus.control(false, true);
         bus.change(bus.levels | CharacterLcd::kEnablePin); // E held high: a busy-flag read
         return std::to_string(bus.t - fellNs) + " ns after E fell, E rose: " + driveChanges(bus.lcd, bus.t, bus.t + 60'000);
     },
     // Data valid tDDR after E rose; BF down 37 µs after the write; the counter tADD after that.
     "2000 ns after E fell, E rose: --; +360 ns: 80; +35000 ns: 00; +39000 ns: 01", ""},
    {"busy flag in 4-bit mode: the high nibble, then the low",
     [](Bus &bus) {
         init4(bus);
         bus.write4(false, 0xC5); // DDRAM address 0x45
         std::string seen;
         // No wait between these two reads, so both come while the 0xC5 instruction still runs and
         // bit 7 is set.
         for (int read = 0; read < 2; ++read)
             seen += hex(bus.readHigh(false)) + " ";
         bus.wait(40'000);
         for (int read = 0; read < 2; ++read)
             seen += hex(bus.readHigh(false)) + " ";
         return seen;
     },
     // DB0-DB3 are not driven in 4-bit mode: pulled high. BF|AC = 0xC5, then 0x45.
     "CF 5F 4F 5F ", ""},
    {"reading DDRAM back: the counter moves after each read",
     [](Bus &bus) {
         init8(bus);
         bus.text8("Sol", 40'000);
         bus.write8(false, 0x80); // DDRAM address 0
         bus.wait(40'000);
         std::string seen;
         for (int read = 0; read < 3; ++read) {
             seen += static_cast<char>(bus.readHigh(true));
             bus.wait(40'000);
         }
         // Three reads moved the counter from 0 to 3, and with busy clear the last read gives 03.
         return seen + " " + hex(bus.readHigh(false));
     },
     "Sol 03", ""},
    {"a read straight after a write gives the byte written",
     [](Bus &bus) {
         init8(bus);
         bus.text8("ab", 40'000);
         return std::string(1, static_cast<char>(bus.readHigh(true)));
     },
     "b", "Lectura de datos justo después de escribir: lo leído (0x62) es lo escrito"},
    {"display shift moves the 16-column window; the lines wrap at 0x27",
     [](Bus &bus) {
         init8(bus);
         bus.write8(false, 0xA6); // address 0x26, two before the end of line 1
         bus.wait(40'000);
         bus.text8("xyz", 40'000); // 0x26, 0x27, then 0x40
         bus.write8(false, 0x80);
         bus.wait(40'000);
         bus.text8("AB", 40'000);
         bus.write8(false, 0x18); // display shift left: the window moves right
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «B»; línea 2: vacía", ""},
    {"display shift right brings the end of the line in",
     [](Bus &bus) {
         init8(bus);
         bus.write8(false, 0xA6);
         bus.wait(40'000);
         bus.text8("xyz", 40'000);
         for (int shift = 0; shift < 2; ++shift) {
             bus.write8(false, 0x1C); // display shift right
             bus.wait(40'000);
         }
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «xy»; línea 2: «  z»", ""},
    {"a custom character from CGRAM",
     [](Bus &bus) {
         init8(bus);
         bus.write8(false, 0x48); // CGRAM address 8: character 1
         bus.wait(40'000);
         for (uint8_t row : {0x0A, 0x00, 0x11, 0x0E, 0, 0, 0, 0}) {
             bus.write8(true, row);
             bus.wait(40'000);
         }
         bus.write8(false, 0x80);
         bus.wait(40'000);
         bus.write8(true, 0x09); // 0x08-0x0F repeat 0x00-0x07
         bus.wait(40'000);
         // Rows 2 and 3 of character 1 are 0x11 and 0x0E, hence "110E".
         return bus.lcd.spokenState(bus.t) + " " + hex(bus.lcd.customRow(1, 2)) + hex(bus.lcd.customRow(1, 3));
     },
     "Línea 1: «[propio 1]»; línea 2: vacía 110E", ""},
    {"display off",
     [](Bus &bus) {
         init8(bus);
         bus.text8("Hola", 40'000);
         // Text written before stays in memory; the state reports only that the display is off.
         bus.write8(false, 0x08);
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Pantalla apagada", ""},
    {"the init sequence's waits too short: a warning, nothing lost",
     [](Bus &bus) {
         // Every wait is 40 µs; nibble adds data, E up and E down, so E falls 43 µs apart, as the
         // notice reports.
         for (int n = 0; n < 3; ++n) {
             bus.nibble(0x3);
             bus.wait(40'000);
         }
         bus.nibble(0x2);
         bus.wait(40'000);
         bus.write4(false, 0x28);
         bus.wait(40'000);
         bus.write4(false, 0x0C);
         bus.wait(40'000);
         bus.write4(true, 'K');
         bus.wait(40'000);
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «K»; línea 2: vacía", "Inicialización: el segundo 0x3 llegó 43 µs después del primero; hay que esperar más de 4,1 ms"},
    {"polling the busy flag before every write loses nothing",
     [](Bus &bus) {
         // No fixed waits at all: each instruction and character waits only on the busy flag, 0x80
         // setting address 0 before the text.
         for (uint8_t code : {0x38, 0x0C, 0x01, 0x06, 0x80}) {
             bus.whileBusy8();
             bus.write8(false, code);
         }
         for (const char *c = "Siempre a tiempo"; *c; ++c) {
             bus.whileBusy8();
             bus.write8(true, static_cast<uint8_t>(*c));
         }
         return bus.lcd.spokenState(bus.t);
     },
     "Línea 1: «Siempre a tiempo»; línea 2: vacía", ""},
};

std::string allNotices(const CharacterLcd &lcd)
{
    // Joined with " | " so a case's expected fragment can be found anywhere among the notices.
    std::string all;
    for (const valmire::Notice &notice : lcd.notices().kept())
        all += notice.text + " | ";
    return all;
}

} // namespace

class TestCharacterLcd : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }
    void cases()
    {
        QFETCH(int, index);
        const Case &c = kCases[index];
        Bus bus;
        const std::string seen = c.run(bus);
        QCOMPARE(QString::fromStdString(seen), QString::fromUtf8(c.expected));
        const std::string notices = allNotices(bus.lcd);
        // An empty expected notice means the LCD must give none; otherwise a substring match
        // suffices.
        if (*c.notice == '\0')
            QVERIFY2(notices.empty(), notices.c_str());
        else
            QVERIFY2(notices.find(c.notice) != std::string::npos, notices.c_str());
    }
    // A flood of writes keeps the notices bounded.
    void floodStaysBounded()
    {
        Bus bus;
        init8(bus);
        // Each character takes about three accesses, far below the 37 µs a write keeps the LCD
        // busy, so most arrive while it is busy, as in the 10 µs case.
        for (int n = 0; n < 200'000; ++n)
            bus.write8(true, static_cast<uint8_t>('A' + n % 26), 0);
        QVERIFY(bus.lcd.notices().kept().size() <= valmire::NoticeLog::kKept);
    }
};

// No QApplication is created; the LCD model needs no event loop.
QTEST_APPLESS_MAIN(TestCharacterLcd)
#include "test_character_lcd.moc"
