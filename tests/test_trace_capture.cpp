// The logic trace end to end: a program writes a known sequence through the
// real library while the real board records (lptlab-board --trace), and the
// saved VCD holds every edge, in order, with increasing times, and says it
// lost nothing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The level word of pins 1-17 (bit n - 1 = pin n) for a data latch and
// control register, with the LED board plugged in and every switch high.
uint32_t pinsFor(uint8_t data, uint8_t control)
{
    uint32_t word = uint32_t(data) << 1;                                  // D0-D7 on pins 2-9
    word |= (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 14); // pins 10-13 and 15: switches high
    if (!(control & 0x01))
        word |= 1u << 0; // /STROBE, inverted
    if (!(control & 0x02))
        word |= 1u << 13; // /AUTOFD, inverted
    if (control & 0x04)
        word |= 1u << 15; // /INIT
    if (!(control & 0x08))
        word |= 1u << 16; // /SELECT IN, inverted
    return word;
}

// Writes as (register offset, value): 0 data, 2 control.
using Writes = QList<QPair<int, int>>;

struct Change {
    qint64 timeNs;
    uint32_t levels;
};

// The level words of a VCD file as they change, one per time stamp.
QList<Change> changesOfVcd(const QString &text, QString *header)
{
    const qsizetype bodyAt = text.indexOf(QLatin1String("$enddefinitions $end"));
    *header = text.left(bodyAt);
    // Wire codes in the order of pins 1-17.
    QMap<QString, int> pinOfCode;
    const QRegularExpression var(QStringLiteral("\\$var wire 1 (\\S+) (\\S+) \\$end"));
    const QStringList names{"nSTROBE", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "nACK", "BUSY", "PE",
                            "SELECT", "nAUTOFD", "nERROR", "nINIT", "nSELECT_IN"};
    for (auto match = var.globalMatch(*header); match.hasNext();) {
        const auto m = match.next();
        pinOfCode[m.captured(1)] = int(names.indexOf(m.captured(2))) + 1;
    }
    QList<Change> changes;
    uint32_t levels = 0;
    qint64 time = -1;
    for (const QString &token : text.mid(bodyAt).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('#'))) {
            if (time >= 0 && (changes.isEmpty() || changes.last().levels != levels))
                changes.append({time, levels});
            time = token.mid(1).toLongLong();
        } else if ((token[0] == QLatin1Char('0') || token[0] == QLatin1Char('1')) && pinOfCode.contains(token.mid(1))) {
            const uint32_t bit = 1u << (pinOfCode[token.mid(1)] - 1);
            levels = token[0] == QLatin1Char('1') ? levels | bit : levels & ~bit;
        }
    }
    return changes;
}

} // namespace

class TestTraceCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEdgeInOrder_data();
    void everyEdgeInOrder();
};

void TestTraceCapture::initTestCase()
{
    QVERIFY(QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    QVERIFY(QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestTraceCapture::everyEdgeInOrder_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<Writes>("writes");

    QStringList ops;
    Writes writes;
    for (int pulse = 0; pulse < 3; ++pulse) {
        ops << "w" << QStringLiteral("0x378=%1").arg(pulse + 1) << "w" << "0x37A=0xCD" << "w" << "0x37A=0xCC";
        writes << qMakePair(0, pulse + 1) << qMakePair(2, 0xCD) << qMakePair(2, 0xCC);
    }
    QTest::newRow("single pulses") << ops << writes;

    writes.clear();
    for (int value = 0; value < 256; ++value)
        writes << qMakePair(0, value);
    QTest::newRow("a counter") << QStringList{"count", "0x378=256"} << writes;

    ops.clear();
    writes.clear();
    for (int pulse = 0; pulse < 50; ++pulse) {
        ops << "w" << "0x37A=0xCD" << "spin" << "300" << "w" << "0x37A=0xCC" << "spin" << "300";
        writes << qMakePair(2, 0xCD) << qMakePair(2, 0xCC);
    }
    QTest::newRow("pulses 300 ns apart") << ops << writes;

    writes.clear();
    for (int value = 0; value < 100'000; ++value)
        writes << qMakePair(0, value & 0xFF);
    QTest::newRow("a burst faster than any screen") << QStringList{"count", "0x378=100000"} << writes;
}

void TestTraceCapture::everyEdgeInOrder()
{
    QFETCH(QStringList, operations);
    QFETCH(Writes, writes);

    QTemporaryDir scratch;
    const QString vcdPath = scratch.filePath(QStringLiteral("trace.vcd"));
    QProcess board;
    board.setReadChannel(QProcess::StandardError);
    board.start(QStringLiteral(LPTLAB_BOARD), {QStringLiteral("--trace"), vcdPath});
    QString boardSays;
    while (!boardSays.contains(QLatin1String("recording the pins"))) {
        QVERIFY2(board.waitForReadyRead(30000), qPrintable(QStringLiteral("the board never started recording: ") + boardSays));
        boardSays += QString::fromLocal8Bit(board.readAllStandardError());
    }

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VALMIRE_PORT"), QStringLiteral("sim"));
    env.remove(QStringLiteral("VALMIRE_SIM_BASE"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VALMIRE_PROBE), QStringList{QStringLiteral(LPTLAB_LIBRARY_DIR)} + operations);
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(QString::fromLocal8Bit(probe.readAllStandardError()).contains(QLatin1String("is attached")), "the library never attached to the board");

    board.terminate(); // SIGTERM: the board saves the trace and ends
    QVERIFY(board.waitForFinished(30000));
    boardSays += QString::fromLocal8Bit(board.readAllStandardError());
    QVERIFY2(board.exitStatus() == QProcess::NormalExit && board.exitCode() == 0, qPrintable(boardSays));

    QFile file(vcdPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString header;
    const QList<Change> changes = changesOfVcd(QString::fromLatin1(file.readAll()), &header);
    QVERIFY2(header.contains(QLatin1String("Changes lost in this span: 0.")), qPrintable(header + boardSays));

    uint8_t data = 0x00, control = 0xCC; // as a board starts
    QList<uint32_t> expected{pinsFor(data, control)};
    for (const auto &[offset, value] : writes) {
        (offset == 0 ? data : control) = uint8_t(offset == 0 ? value : value & 0x3F);
        if (pinsFor(data, control) != expected.last())
            expected.append(pinsFor(data, control));
    }
    QList<uint32_t> seen;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        seen.append(changes[i].levels);
        if (i > 0)
            QVERIFY2(changes[i].timeNs > changes[i - 1].timeNs, "times must increase");
    }
    QCOMPARE(seen.size(), expected.size());
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestTraceCapture)
#include "test_trace_capture.moc"
