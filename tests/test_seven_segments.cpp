// The seven-segment parts on their own, fed (time, pin levels) sequences on
// the port's clock as the board feeds them: what a listener hears they
// show, and the notices they give, for each way a program may drive them.
// Each threshold is tried on both sides: the eye's persistence window, the
// refresh rate at which the digits fuse, and the overlap that shows a ghost.
#include "multiplexed_digits.h"
#include "seven_segment_digit.h"
#include "seven_segment_font.h"

#include <QTest>

#include <array>
#include <string>
#include <vector>

using namespace valmire;

namespace {

constexpr int64_t kUs = 1'000, kMs = 1'000'000;
constexpr int64_t kStart = 5'000 * kMs; // a port time some seconds after boot

// The pin-level word for segments on D0-D7 and the digits enabled (bit 0 the leftmost).
uint32_t pinLevels(uint8_t segments, uint8_t enabled)
{
    uint32_t levels = uint32_t{segments} << 1;
    const int enablePin[4] = {1, 14, 16, 17};
    for (int digit = 0; digit < 4; ++digit)
        if (enabled & (1u << digit))
            levels |= 1u << (enablePin[digit] - 1);
    return levels;
}

struct Write {
    int64_t ns;
    uint32_t levels;
};
using Writes = std::vector<Write>;

// How a program moves from one digit to the next.
enum class Order {
    Natural,     // disable the digit, change the segments, enable the next
    SegmentsFirst, // change the segments, then switch the digit in one write
    EnableFirst,   // enable the next, `overlap` later disable the one before, then change the segments
};

// A program scanning `text` (a character per digit: ' ' for a dark one,
// '?' for segments a, d and g; a '.' after one lights its point), each digit
// lit digitNs[d], for `during`, a write taking the port's microsecond. The
// last write is at the end of the last digit's time, changing nothing.
Writes scan(const std::string &text, std::vector<int64_t> digitNs, int64_t during, Order order = Order::Natural,
            int64_t overlap = 0)
{
    Writes writes{{kStart, pinLevels(0, 0)}};
    int64_t t = kStart + kMs;
    int previous = 3;
    std::array<uint8_t, 4> patterns{};
    std::size_t digitAt = 0;
    for (char c : text) {
        if (c == '.' && digitAt > 0)
            patterns[digitAt - 1] |= segments::kPoint;
        else if (digitAt < patterns.size())
            patterns[digitAt++] = c == ' ' ? uint8_t{0} : c == '?' ? uint8_t{0x49} : segments::patternOf(c);
    }
    auto segmentsOf = [&](int digit) { return patterns[static_cast<std::size_t>(digit)]; };
    while (t < kStart + during) {
        for (int digit = 0; digit < 4; ++digit) {
            const uint8_t before = segmentsOf(previous), after = segmentsOf(digit);
            const uint8_t was = static_cast<uint8_t>(1u << previous), is = static_cast<uint8_t>(1u << digit);
            int64_t at = t;
            switch (order) {
            case Order::Natural:
                writes.push_back({at, pinLevels(before, 0)});
                writes.push_back({at += kUs, pinLevels(after, 0)});
                writes.push_back({at += kUs, pinLevels(after, is)});
                break;
            case Order::SegmentsFirst:
                writes.push_back({at, pinLevels(after, was)});
                writes.push_back({at += kUs, pinLevels(after, is)});
                break;
            case Order::EnableFirst:
                writes.push_back({at, pinLevels(before, static_cast<uint8_t>(was | is))});
                writes.push_back({at += overlap, pinLevels(before, is)});
                writes.push_back({at += kUs, pinLevels(after, is)});
                break;
            }
            t += digitNs[static_cast<std::size_t>(digit)];
            previous = digit;
        }
    }
    writes.push_back({t, writes.back().levels});
    return writes;
}

Writes steady(const std::string &text, int64_t digitNs, int64_t during, Order order = Order::Natural,
              int64_t overlap = 0)
{
    return scan(text, {digitNs, digitNs, digitNs, digitNs}, during, order, overlap);
}

// Feeds a part as the board does: only changes, the first as plugged in.
template <class Part> void feed(Part &part, const Writes &writes)
{
    bool first = true;
    uint32_t last = 0;
    for (const Write &write : writes) {
        if (!first && write.levels == last)
            continue;
        part.pinsChanged(write.ns, write.levels);
        first = false;
        last = write.levels;
    }
}

QString noticesOf(const Peripheral &part)
{
    QStringList lines;
    for (const Notice &notice : part.notices().kept())
        lines << QString::fromStdString(notice.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestSevenSegments : public QObject {
    Q_OBJECT
private slots:
    void oneDigitShowsWhatTheEyeSees_data();
    void oneDigitShowsWhatTheEyeSees();
    void fourDigitsShowWhatTheEyeSees_data();
    void fourDigitsShowWhatTheEyeSees();
    void aFloodOfWritesCostsNoMemory();
};

void TestSevenSegments::oneDigitShowsWhatTheEyeSees_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<int64_t>("lookAfter"); // after the last write
    QTest::addColumn<QString>("spoken");

    auto digit = [](uint8_t segments) { return pinLevels(segments, 0); };
    auto held = [&](uint8_t segments) { return Writes{{kStart, digit(0)}, {kStart + kMs, digit(segments)}}; };
    QTest::newRow("7") << held(0x07) << 100 * kMs << "Muestra el 7";
    QTest::newRow("7 with its left stroke") << held(0x27) << 100 * kMs << "Muestra el 7";
    QTest::newRow("3 and the point") << held(0xCF) << 100 * kMs << "Muestra el 3 con el punto";
    QTest::newRow("b") << held(0x7C) << 100 * kMs << "Muestra la letra b";
    QTest::newRow("no character") << held(0x43) << 100 * kMs << "Segmentos encendidos: a, b, g";
    QTest::newRow("the point alone") << held(0x80) << 100 * kMs << "Segmentos encendidos: punto";
    QTest::newRow("dark") << held(0x00) << 100 * kMs << "Apagado";

    // From 1 to 7: segment a takes the eye's persistence (40 ms) to reach
    // full brightness; at first it is too short a glow to see.
    const Writes oneThenSeven{{kStart, digit(0x06)}, {kStart + 100 * kMs, digit(0x07)}};
    QTest::newRow("1 to 7, at once") << oneThenSeven << 200 * kUs << "Muestra el 1";
    QTest::newRow("1 to 7, 15 ms on") << oneThenSeven << 15 * kMs << "Muestra el 1; tenues: a";
    QTest::newRow("1 to 7, 25 ms on") << oneThenSeven << 25 * kMs << "Muestra el 7";
    QTest::newRow("1 to 7, 45 ms on") << oneThenSeven << 45 * kMs << "Muestra el 7";
    const Writes sevenThenDark{{kStart, digit(0x07)}, {kStart + 100 * kMs, digit(0x00)}};
    QTest::newRow("7 gone, 39 ms on: its last glow") << sevenThenDark << 39 * kMs << "Muestra el 7";
    QTest::newRow("7 gone, 42 ms on") << sevenThenDark << 42 * kMs << "Apagado";

    // Faster than the eye follows: 1 three quarters of the time, 7 one
    // quarter; a shows, fainter. Half and half: a is as much of the image.
    auto alternate = [&](int64_t oneNs, int64_t sevenNs) {
        Writes writes;
        for (int64_t t = kStart; t < kStart + 200 * kMs; t += oneNs + sevenNs) {
            writes.push_back({t, digit(0x06)});
            writes.push_back({t + oneNs, digit(0x07)});
        }
        return writes;
    };
    QTest::newRow("1 and 7 fast, 3:1") << alternate(3 * kMs, kMs) << 0 * kMs << "Muestra el 1; tenues: a";
    QTest::newRow("1 and 7 fast, 1:1") << alternate(kMs, kMs) << 0 * kMs << "Muestra el 7";
}

void TestSevenSegments::oneDigitShowsWhatTheEyeSees()
{
    QFETCH(Writes, writes);
    QFETCH(int64_t, lookAfter);
    QFETCH(QString, spoken);
    SevenSegmentDigit part;
    feed(part, writes);
    QCOMPARE(QString::fromStdString(part.spokenState(writes.back().ns + lookAfter)), spoken);
    QCOMPARE(noticesOf(part), QString());
}

void TestSevenSegments::fourDigitsShowWhatTheEyeSees_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("notices");

    const int64_t second = 1'000 * kMs;
    QTest::newRow("natural order, 3 ms a digit") << steady("1234", 3 * kMs, second) << "Muestra 1234" << "";
    QTest::newRow("natural order, 2 ms a digit") << steady("C0FE", 2 * kMs, second) << "Muestra C0FE" << "";
    // A ghost needs digits lit together: the microsecond between a
    // program's writes lights the next digit's segments on the last one
    // only that long.
    QTest::newRow("segments first, a microsecond apart")
        << steady("1234", 3 * kMs, second, Order::SegmentsFirst) << "Muestra 1234" << "";
    QTest::newRow("next enabled first, a microsecond before")
        << steady("1234", 3 * kMs, second, Order::EnableFirst, kUs) << "Muestra 1234" << "";
    // Digit 2 lit together with 1 at its start and with 3 at its end: 2 × 20 µs
    // in every 12 ms is a third of 1 %; 2 × 150 µs is 2.5 %.
    QTest::newRow("next enabled first, 20 µs before")
        << steady("1234", 3 * kMs, second, Order::EnableFirst, 20 * kUs) << "Muestra 1234" << "";
    QTest::newRow("next enabled first, 150 µs before")
        << steady("1234", 3 * kMs, second, Order::EnableFirst, 150 * kUs)
        // Each digit shows, faintly, the segments of the one before that it lacks.
        << "Muestra 1234; tenues en el dígito 1: f, g; tenues en el dígito 2: c; tenues en el dígito 3: e; tenues en el "
           "dígito 4: a, d; imagen fantasma en los dígitos 1, 2, 3 y 4: se encienden a la vez que otro"
        << "Dígitos 1 y 4 encendidos a la vez: cada uno muestra también los segmentos del otro (imagen fantasma)";
    // Every digit lit 50 times a second fuses; 48 flickers. 20 ms a digit: 12.
    QTest::newRow("5 ms a digit: 50 a second") << steady("1234", 5 * kMs, second) << "Muestra 1234" << "";
    QTest::newRow("5.2 ms a digit: 48 a second")
        << steady("1234", 5200 * kUs, second) << "Muestra 1234; parpadean los dígitos 1, 2, 3 y 4 (48 veces por segundo)"
        << "Parpadeo: el dígito 1 se enciende 48 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 2 se enciende 48 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 3 se enciende 48 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 4 se enciende 48 veces por segundo; hacen falta al menos 50";
    QTest::newRow("20 ms a digit: 12 a second")
        << steady("1234", 20 * kMs, second)
        << "Muestra 34 (dígitos 1 y 2 apagados); parpadean los dígitos 1, 2, 3 y 4 (12 veces por segundo)"
        << "Parpadeo: el dígito 1 se enciende 12 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 2 se enciende 12 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 3 se enciende 12 veces por segundo; hacen falta al menos 50\n"
           "Parpadeo: el dígito 4 se enciende 12 veces por segundo; hacen falta al menos 50";
    // One late wake-up of a busy machine, 70 ms with a digit lit: one blink, not a slow refresh.
    Writes stalled = steady("1234", 3 * kMs, second);
    for (std::size_t write = stalled.size() / 2; write < stalled.size(); ++write)
        stalled[write].ns += 70 * kMs;
    QTest::newRow("a fused scan held up once") << stalled << "Muestra 1234" << "";
    // A scan slowed down to watch it (half a second a digit): each lights
    // in turn, which the eye follows; no flicker.
    QTest::newRow("500 ms a digit") << steady("1234", 500 * kMs, 4 * second) << "Muestra 4 (dígitos 1, 2 y 3 apagados)" << "";
    QTest::newRow("dark digits and the point")
        << steady("  4.2", 3 * kMs, second) << "Muestra 4.2 (dígitos 1 y 2 apagados)" << "";
    QTest::newRow("a pattern that is no character")
        << steady("1?34", 3 * kMs, second) << "Muestra 1?34; dígito 2: segmentos a, d, g" << "";
    QTest::newRow("one digit lit a quarter as long")
        << scan("1234", {4 * kMs, 4 * kMs, kMs, 4 * kMs}, second) << "Muestra 1234; el dígito 3 se ve más tenue" << "";

    // As after a reset (control 0xCC: pins 1, 14 and 16 high) with a byte
    // on the data pins: three digits show it at once.
    QTest::newRow("three digits held on together")
        << Writes{{kStart, pinLevels(0, 0b0111)}, {kStart + kMs, pinLevels(0x06, 0b0111)}, {kStart + 200 * kMs, pinLevels(0x06, 0)}}
        << "Muestra 111 (dígito 4 apagado); imagen fantasma en los dígitos 1, 2 y 3: se encienden a la vez que otro"
        << "Dígitos 1, 2 y 3 encendidos a la vez: cada uno muestra también los segmentos de los otros (imagen "
           "fantasma)";
    // One digit kept lit while a program rewrites the control register:
    // the microsecond it is off is no blink.
    Writes rewritten{{kStart, pinLevels(0x06, 0)}};
    for (int64_t t = kStart + kMs; t < kStart + second; t += 80 * kMs) {
        rewritten.push_back({t, pinLevels(0x06, 0)});
        rewritten.push_back({t + kUs, pinLevels(0x06, 0b1000)});
    }
    QTest::newRow("one digit, control rewritten") << rewritten << "Muestra 1 (dígitos 1, 2 y 3 apagados)" << "";
}

void TestSevenSegments::fourDigitsShowWhatTheEyeSees()
{
    QFETCH(Writes, writes);
    QFETCH(QString, spoken);
    QFETCH(QString, notices);
    MultiplexedDigits part;
    feed(part, writes);
    const int64_t now = writes.back().ns;
    QCOMPARE(QString::fromStdString(part.spokenState(now)), spoken);
    QCOMPARE(noticesOf(part), notices);
}

// The fastest loop, a write every microsecond for a second: the part keeps
// its size and answers at once.
void TestSevenSegments::aFloodOfWritesCostsNoMemory()
{
    MultiplexedDigits part;
    int64_t t = kStart;
    for (int write = 0; write < 1'000'000; ++write, t += kUs)
        part.pinsChanged(t, pinLevels(static_cast<uint8_t>(write), static_cast<uint8_t>(write >> 8)));
    QVERIFY(part.notices().kept().size() <= NoticeLog::kKept);
    QVERIFY(!part.spokenState(t).empty());
}

QTEST_GUILESS_MAIN(TestSevenSegments)
#include "test_seven_segments.moc"
