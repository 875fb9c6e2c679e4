// The printer's model fed tables of (time, pins): the handshake it answers
// (BUSY at once, /ACK's pulse, BUSY low as /ACK ends), the bytes it loses
// and why (strobed while busy or out of paper; setup, pulse or hold too
// short), and the page it prints.
#include "printer.h"

#include <QTest>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

using valmire::Printer;

namespace {

constexpr uint32_t pin(int number) { return 1u << (number - 1); }
constexpr uint32_t kIdle = pin(1) | pin(14) | pin(16); // /STROBE, /AUTOFD and /INIT high

// One write's levels: the data byte, /STROBE low or high.
uint32_t levels(uint8_t data, bool strobeLow, uint32_t other = kIdle)
{
    return (other & ~pin(1)) | static_cast<uint32_t>(data) << 1 | (strobeLow ? 0 : pin(1));
}

// A byte the way a program sends it on the port's clock: data, /STROBE
// low, /STROBE high, each a microsecond after the one before; returns when
// the last write was.
int64_t send(Printer &printer, int64_t atNs, uint8_t byte, uint32_t other = kIdle)
{
    printer.pinsChanged(atNs, levels(byte, false, other));
    printer.pinsChanged(atNs + 1'000, levels(byte, true, other));
    printer.pinsChanged(atNs + 2'000, levels(byte, false, other));
    return atNs + 2'000;
}

// Sends the text, each byte when the printer is ready (as a program that
// waits while BUSY does); returns when it is done.
int64_t print(Printer &printer, int64_t atNs, const std::string &text, uint32_t other = kIdle)
{
    for (const char c : text) {
        while (printer.busy(atNs, 0))
            atNs += 1'000;
        atNs = send(printer, atNs, static_cast<uint8_t>(c), other) + 1'000;
    }
    while (printer.busy(atNs, 0))
        atNs += 1'000;
    return atNs;
}

Printer plugged()
{
    Printer printer;
    printer.pinsChanged(0, levels(0, false));
    return printer;
}

QString shown(const Printer &printer, int64_t nowNs)
{
    QStringList lines;
    for (const Printer::Line &line : printer.lines(nowNs))
        lines << QStringLiteral("%1|%2").arg(line.page).arg(QString::fromStdString(Printer::utf8(line.text)));
    return lines.join(QLatin1Char('\n'));
}

// The five status pins it drives, by name: "BUSY /ACK SELECT /ERROR" lists the high ones.
QString high(const Printer &printer, int64_t nowNs, uint8_t panel = 0)
{
    const valmire::PinDrive drive = printer.drives(nowNs, panel);
    QStringList out;
    for (const auto &[name, number] : {std::pair{"BUSY", 11}, {"/ACK", 10}, {"PE", 12}, {"SELECT", 13}, {"/ERROR", 15}}) {
        if (!(drive.mask & pin(number)))
            return QStringLiteral("pin %1 not driven").arg(number);
        if (drive.levels & pin(number))
            out << QString::fromLatin1(name);
    }
    return out.join(QLatin1Char(' '));
}

// The moments nextDriveChange names from fromNs on, up to toNs, with the
// pins high after each ("+111000 BUSY SELECT /ERROR"); or where drives()
// changed unannounced, scanned every 100 ns.
QString driveChanges(const Printer &printer, int64_t fromNs, int64_t toNs, uint8_t panel = 0)
{
    QStringList changes;
    int64_t at = fromNs;
    while (at < toNs) {
        const int64_t next = printer.nextDriveChange(at);
        const QString before = high(printer, at, panel);
        for (int64_t t = at + 100; t < std::min(next, toNs); t += 100)
            if (high(printer, t, panel) != before)
                return changes.join(QStringLiteral("; ")) + QStringLiteral("; unannounced at +%1").arg(t - fromNs);
        if (next >= toNs)
            break;
        changes << QStringLiteral("+%1 %2").arg(next - fromNs).arg(high(printer, next, panel));
        at = next;
    }
    return changes.join(QStringLiteral("; "));
}

// Raw writes: (time, data, /STROBE low).
using Writes = std::vector<std::tuple<int64_t, int, bool>>;

} // namespace

Q_DECLARE_METATYPE(Writes)

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    void handshake_data();
    void handshake();
    void drivesChangeWhenSaid_data();
    void drivesChangeWhenSaid();
    void lost_data();
    void lost();
    void paperOut();
    void initResets();
    void page_data();
    void page();
    void keepsBoundedText();
};

void TestPrinter::handshake_data()
{
    // One "A": data at 10 µs, /STROBE low at 11 µs, high at 12 µs; it works
    // 100 µs from /STROBE's fall.
    QTest::addColumn<int64_t>("atNs");
    QTest::addColumn<QString>("high");
    QTest::newRow("ready when plugged in") << int64_t(0) << "/ACK SELECT /ERROR";
    QTest::newRow("BUSY as /STROBE falls") << int64_t(11'000) << "BUSY /ACK SELECT /ERROR";
    QTest::newRow("still busy just before the ack") << int64_t(110'999) << "BUSY /ACK SELECT /ERROR";
    QTest::newRow("/ACK low for 5 µs, BUSY still high") << int64_t(111'000) << "BUSY SELECT /ERROR";
    QTest::newRow("end of /ACK's pulse") << int64_t(115'999) << "BUSY SELECT /ERROR";
    QTest::newRow("/ACK high, BUSY low: ready") << int64_t(116'000) << "/ACK SELECT /ERROR";
}

void TestPrinter::handshake()
{
    QFETCH(int64_t, atNs);
    QFETCH(QString, high);
    Printer printer = plugged();
    if (atNs > 0)
        send(printer, 10'000, 'A');
    QCOMPARE(::high(printer, atNs), high);
    QCOMPARE(printer.lost(), uint64_t(0));
}

void TestPrinter::drivesChangeWhenSaid_data()
{
    // What the logic trace learns between writes: the byte sent at 10 µs
    // (/STROBE high again at 12 µs), the changes named from then on, each
    // when drives() gives them and none unnamed.
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint8_t>("panel");
    QTest::addColumn<QString>("changes");
    QTest::newRow("nothing sent: nothing to come") << -1 << uint8_t(0) << "";
    QTest::newRow("a character: /ACK falls, then rises as BUSY falls")
        << int('A') << uint8_t(0) << "+99000 BUSY SELECT /ERROR; +104000 /ACK SELECT /ERROR";
    QTest::newRow("a line feed: 2 ms of work")
        << 0x0A << uint8_t(0) << "+1999000 BUSY SELECT /ERROR; +2004000 /ACK SELECT /ERROR";
    QTest::newRow("out of paper: nothing moves") << int('A') << Printer::kPaperOut << "";
}

void TestPrinter::drivesChangeWhenSaid()
{
    QFETCH(int, byte);
    QFETCH(uint8_t, panel);
    QFETCH(QString, changes);
    Printer printer = plugged();
    printer.panelChanged(1'000, panel);
    const int64_t doneNs = byte < 0 ? 12'000 : send(printer, 10'000, static_cast<uint8_t>(byte));
    QCOMPARE(driveChanges(printer, doneNs, doneNs + 3'000'000, panel), changes);
}

void TestPrinter::lost_data()
{
    // Raw writes (time, data, /STROBE low); the byte that was lost and why.
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("page");
    using W = Writes;
    QTest::newRow("strobed while BUSY")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {12'000, 'A', false},
             {13'000, 'B', false}, {60'000, 'B', true}, {61'000, 'B', false}}
        << "Byte 0x42 («B») perdido: la impresora seguía ocupada (BUSY alto; faltaban 0,1 ms)."
        << "1|A";
    QTest::newRow("strobed the moment BUSY falls: taken")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {12'000, 'A', false},
             {13'000, 'B', false}, {116'000, 'B', true}, {117'000, 'B', false}}
        << "" << "1|AB";
    QTest::newRow("setup 0.3 µs")
        << W{{10'000, 'A', false}, {10'300, 'A', true}, {11'300, 'A', false}}
        << "Byte 0x41 («A») perdido: los datos cambiaron 0,3 µs antes de bajar /STROBE (hay que ponerlos 0,5 µs antes)."
        << "1|";
    QTest::newRow("setup 0.5 µs: taken")
        << W{{10'000, 'A', false}, {10'500, 'A', true}, {11'500, 'A', false}} << "" << "1|A";
    QTest::newRow("pulse 0.4 µs")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {11'400, 'A', false}}
        << "Byte 0x41 («A») perdido: el pulso de /STROBE duró 0,4 µs (hacen falta 0,5 µs)." << "1|";
    QTest::newRow("hold 0.2 µs")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {12'000, 'A', false}, {12'200, 'B', false}}
        << "Byte 0x41 («A») perdido: los datos cambiaron 0,2 µs después de subir /STROBE (hay que mantenerlos 0,5 µs)."
        << "1|";
    QTest::newRow("hold 0.5 µs: taken")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {12'000, 'A', false}, {12'500, 'B', false}} << "" << "1|A";
    QTest::newRow("data changed during the pulse")
        << W{{10'000, 'A', false}, {11'000, 'A', true}, {12'000, 'B', true}, {13'000, 'B', false}}
        << "Byte 0x41 («A») perdido: los datos cambiaron durante el pulso de /STROBE." << "1|";
}

void TestPrinter::lost()
{
    QFETCH(Writes, writes);
    QFETCH(QString, notice);
    QFETCH(QString, page);
    Printer printer = plugged();
    for (const auto &[at, data, low] : writes)
        printer.pinsChanged(at, levels(static_cast<uint8_t>(data), low));
    QCOMPARE(QString::fromStdString(printer.notices().newest().text), notice);
    QCOMPARE(printer.lost(), uint64_t(notice.isEmpty() ? 0 : 1));
    QCOMPARE(shown(printer, 1'000'000'000), page);
}

void TestPrinter::paperOut()
{
    Printer printer = plugged();
    int64_t at = print(printer, 10'000, "Hola");
    printer.panelChanged(at, Printer::kPaperOut);
    QCOMPARE(high(printer, at, Printer::kPaperOut), QStringLiteral("BUSY /ACK PE SELECT"));
    QCOMPARE(QString::fromStdString(printer.spokenState(at)),
             QStringLiteral("Última línea: «Hola»; página 1; sin papel (PE y BUSY altos, /ERROR bajo)"));
    // A program that ignores BUSY: the byte is lost, and says so.
    at = send(printer, at + 1'000'000, '!');
    QCOMPARE(QString::fromStdString(printer.notices().newest().text),
             QStringLiteral("Byte 0x21 («!») perdido: la impresora no tiene papel (PE alto)."));
    printer.panelChanged(at + 1'000, 0);
    at = print(printer, at + 2'000, "!");
    QCOMPARE(high(printer, at), QStringLiteral("/ACK SELECT /ERROR"));
    QCOMPARE(QString::fromStdString(printer.spokenState(at)),
             QStringLiteral("Última línea: «Hola!»; página 1; lista (BUSY bajo); 1 byte perdido"));
}

void TestPrinter::initResets()
{
    Printer printer = plugged();
    int64_t at = print(printer, 10'000, "Hola");
    // "X" strobed, and /INIT low before its hold is over: never taken.
    at = send(printer, at, 'X');
    printer.pinsChanged(at + 200, levels('X', false, kIdle & ~pin(16)));
    QCOMPARE(QString::fromStdString(printer.notices().newest().text),
             QStringLiteral("Byte 0x58 («X») perdido: /INIT bajó y reinició la impresora antes de tomarlo."));
    QCOMPARE(high(printer, at + 1'000), QStringLiteral("BUSY /ACK SELECT /ERROR"));
    QCOMPARE(QString::fromStdString(printer.spokenState(at + 1'000)),
             QStringLiteral("Última línea: «Hola»; página 1; reiniciándose (/INIT bajo, BUSY alto); 1 byte perdido"));
    at = send(printer, at + 10'000, 'Y', kIdle & ~pin(16));
    QCOMPARE(QString::fromStdString(printer.notices().newest().text),
             QStringLiteral("Byte 0x59 («Y») perdido: la impresora se está reiniciando (/INIT bajo)."));
    // /INIT high again: ready at once, the head back in column 1.
    printer.pinsChanged(at + 60'000, levels('Y', false));
    QCOMPARE(high(printer, at + 60'000), QStringLiteral("/ACK SELECT /ERROR"));
    at = print(printer, at + 61'000, "Z");
    QCOMPARE(shown(printer, at), QStringLiteral("1|Zola"));
    QCOMPARE(printer.lost(), uint64_t(2));
}

void TestPrinter::page_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("autoFeed");
    QTest::addColumn<QString>("page");
    QTest::newRow("CR LF") << QByteArray("Hola\r\nmundo\r\n") << false << "1|Hola\n1|mundo\n1|";
    QTest::newRow("LF alone: a staircase") << QByteArray("ab\ncd\n") << false << "1|ab\n1|  cd\n1|";
    QTest::newRow("/AUTOFD low: CR feeds a line") << QByteArray("ab\rcd\r") << true << "1|ab\n1|cd\n1|";
    QTest::newRow("CR alone: overprinted") << QByteArray("abc\r  X") << false << "1|abX";
    QTest::newRow("tabs every 8 columns, backspace") << QByteArray("a\tb\tc\bZ") << false << "1|a       b       Z";
    QTest::newRow("FF: a new page") << QByteArray("uno\r\f dos") << false << "1|uno\n2| dos";
    QTest::newRow("Latin-1, control codes print nothing") << QByteArray("A\xf1o \x1b\x01\x85\xbf?") << false << "1|Año ¿?";
    QTest::newRow("past column 80 on the next line")
        << QByteArray(81, 'x') << false << "1|" + QString(80, QLatin1Char('x')) + "\n1|x";
    QTest::newRow("66 lines to a page") << QByteArray(66, '\n') + "fin" << false
                                       << QString("1|\n").repeated(66) + "2|fin";
}

void TestPrinter::page()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, autoFeed);
    QFETCH(QString, page);
    Printer printer = plugged();
    const int64_t done = print(printer, 10'000, bytes.toStdString(), autoFeed ? kIdle & ~pin(14) : kIdle);
    QCOMPARE(shown(printer, done), page);
    QCOMPARE(printer.lost(), uint64_t(0));
    QCOMPARE(printer.printed(done), uint64_t(bytes.size()));
}

void TestPrinter::keepsBoundedText()
{
    // A flood of lines keeps the newest kKeptLines, counting the others.
    Printer printer = plugged();
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text += std::to_string(i) + "\r\n";
    const int64_t done = print(printer, 10'000, text);
    const auto &lines = printer.lines(done);
    QCOMPARE(lines.size(), Printer::kKeptLines);
    QCOMPARE(printer.droppedLines(), uint64_t(1201 - Printer::kKeptLines));
    QCOMPARE(lines[lines.size() - 2].text, std::string("1199"));
    QCOMPARE(printer.page(done), 1200 / Printer::kLinesPerPage + 1);
    QCOMPARE(QString::fromStdString(printer.spokenState(done)),
             QStringLiteral("Última línea: «1199»; página %1; lista (BUSY bajo)").arg(1200 / Printer::kLinesPerPage + 1));
}

QTEST_APPLESS_MAIN(TestPrinter)
#include "test_printer.moc"
