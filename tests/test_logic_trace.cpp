// The logic trace's records (what is kept, what is dropped and counted) and
// its VCD files, read back by a real VCD consumer, sigrok-cli.
#include "logic_trace.h"
#include "pin_levels.h"
#include "trace_signals.h"
#include "vcd_writer.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace logic;
using valmire::pinBit;

namespace {

// One wire's value from a time on.
struct Edge {
    qint64 timeNs;
    QString wire;
    int value;
    bool operator==(const Edge &) const = default;
};

char *toString(const Edge &edge)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2=%3").arg(edge.timeNs).arg(edge.wire).arg(edge.value)));
}

// The edges a VCD text holds, wire by wire in time order, initial values at 0.
QList<Edge> edgesOfVcd(const QString &text)
{
    QMap<QString, QString> wireOfCode;
    QList<Edge> edges;
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool body = false;
    qint64 time = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i];
        if (!body) {
            if (token == QLatin1String("$var") && i + 4 < tokens.size())
                wireOfCode[tokens[i + 3]] = tokens[i + 4];
            body = token == QLatin1String("$enddefinitions");
            continue;
        }
        if (token.startsWith(QLatin1Char('#')))
            time = token.mid(1).toLongLong();
        else if ((token.startsWith(QLatin1Char('0')) || token.startsWith(QLatin1Char('1'))) && token.size() > 1)
            edges.append({time, wireOfCode.value(token.mid(1), QStringLiteral("?") + token.mid(1)), token[0].digitValue()});
    }
    std::stable_sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.wire < b.wire; });
    return edges;
}

// The edges a trace should show between from and to, on time 0 at from.
QList<Edge> expectedEdges(const std::vector<TraceRecord> &records, int64_t from, int64_t to)
{
    QList<Edge> edges;
    for (const TraceSignal &signal : kTraceSignals) {
        int shown = -1;
        for (const TraceRecord &record : records) {
            const int value = record.levels & pinBit(signal.pin) ? 1 : 0;
            if (record.timeNs > to)
                break;
            const qint64 at = std::max<int64_t>(record.timeNs, from) - from;
            if (value == shown)
                continue;
            if (!edges.isEmpty() && edges.last().wire == QLatin1String(signal.vcdName) && edges.last().timeNs == at)
                edges.last().value = value; // a later record at the span's start
            else
                edges.append({at, QLatin1String(signal.vcdName), value});
            shown = value;
        }
    }
    std::stable_sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.wire < b.wire; });
    return edges;
}

QString vcdText(const LogicTrace &trace, int64_t from, int64_t to)
{
    std::ostringstream out;
    writeVcd(out, trace, from, to);
    return QString::fromStdString(out.str());
}

constexpr uint32_t kIdle = pinBit(1) | pinBit(16) | pinBit(17) | pinBit(10) | pinBit(13) | pinBit(15) | pinBit(12);

// A student's writes: /STROBE pulses, a counter on D0-D7, pulses 300 ns apart.
std::vector<TraceRecord> lessonRecords()
{
    std::vector<TraceRecord> records{{1'000'000, kIdle}};
    int64_t t = 1'000'000;
    for (uint32_t count = 1; count <= 20; ++count) {
        t += 1'000;
        records.push_back({t, kIdle | (count << 1)});
        t += 300;
        records.push_back({t, (kIdle & ~pinBit(1)) | (count << 1)}); // /STROBE low
        t += 300;
        records.push_back({t, kIdle | (count << 1)});
    }
    return records;
}

} // namespace

class TestLogicTrace : public QObject {
    Q_OBJECT
private slots:
    void recordsAreCheckedAndLossesCounted_data();
    void recordsAreCheckedAndLossesCounted();
    void forgetsTheOldestBeyondItsCapacity();
    void vcdHeaderNamesEveryPinInNanoseconds();
    void sigrokReadsTheSameEdges_data();
    void sigrokReadsTheSameEdges();
    void lossesAreWrittenInTheFile();
    void savingWhereNothingCanBeWrittenSaysWhy();
};

void TestLogicTrace::recordsAreCheckedAndLossesCounted_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<uint>>("levels");
    QTest::addColumn<QList<qint64>>("keptTimes");
    QTest::addColumn<quint64>("dropped");
    QTest::addColumn<QList<qint64>>("gapsAfter");

    QTest::newRow("changes in order") << QList<qint64>{10, 20, 30} << QList<uint>{1, 2, 1}
                                      << QList<qint64>{10, 20, 30} << quint64(0) << QList<qint64>{};
    QTest::newRow("same instant, two changes") << QList<qint64>{10, 10} << QList<uint>{1, 2}
                                               << QList<qint64>{10, 10} << quint64(0) << QList<qint64>{};
    QTest::newRow("no change is no record") << QList<qint64>{10, 20, 30} << QList<uint>{1, 1, 2}
                                            << QList<qint64>{10, 30} << quint64(0) << QList<qint64>{};
    QTest::newRow("time going back") << QList<qint64>{10, 20, 15, 30} << QList<uint>{1, 2, 1, 1}
                                     << QList<qint64>{10, 20, 30} << quint64(1) << QList<qint64>{20};
    QTest::newRow("negative time first") << QList<qint64>{-5, 10} << QList<uint>{1, 2}
                                         << QList<qint64>{10} << quint64(1) << QList<qint64>{10};
    QTest::newRow("ground pin set") << QList<qint64>{10, 20, 30} << QList<uint>{1, 1u | (1u << 17), 4}
                                    << QList<qint64>{10, 30} << quint64(1) << QList<qint64>{10};
    QTest::newRow("every bit set") << QList<qint64>{10, 20} << QList<uint>{1, 0xFFFFFFFFu}
                                   << QList<qint64>{10} << quint64(1) << QList<qint64>{10};
    QTest::newRow("two drops in one place are one gap") << QList<qint64>{10, 5, 6, 20} << QList<uint>{1, 2, 2, 2}
                                                        << QList<qint64>{10, 20} << quint64(2) << QList<qint64>{10};
}

void TestLogicTrace::recordsAreCheckedAndLossesCounted()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<uint>, levels);
    QFETCH(QList<qint64>, keptTimes);
    QFETCH(quint64, dropped);
    QFETCH(QList<qint64>, gapsAfter);
    LogicTrace trace;
    for (qsizetype i = 0; i < times.size(); ++i)
        trace.append(times[i], levels[i]);
    QList<qint64> kept;
    for (const TraceRecord &record : trace.records())
        kept.append(record.timeNs);
    QCOMPARE(kept, keptTimes);
    QCOMPARE(trace.dropped(), dropped);
    QList<qint64> gaps;
    quint64 inGaps = 0;
    for (const TraceGap &gap : trace.gaps()) {
        gaps.append(gap.afterNs);
        inGaps += gap.changes;
    }
    QCOMPARE(gaps, gapsAfter);
    QCOMPARE(inGaps, dropped);
}

void TestLogicTrace::forgetsTheOldestBeyondItsCapacity()
{
    LogicTrace trace(3);
    for (int i = 0; i < 5; ++i)
        trace.append(i * 10, static_cast<uint32_t>(i & 1));
    QCOMPARE(trace.records().size(), std::size_t(3));
    QCOMPARE(trace.firstNs(), int64_t(20));
    QCOMPARE(trace.forgotten(), uint64_t(2));
    trace.noteLost(7);
    QCOMPARE(trace.dropped(), uint64_t(7));
    QCOMPARE(trace.gaps().back().afterNs, int64_t(40));

    // The same across the blocks its memory comes in: a long trace running
    // over its capacity several times, then cleared and filled again.
    constexpr std::size_t kBlock = logic::RecordStore::kChunkRecords;
    LogicTrace longTrace(2 * kBlock + kBlock / 2);
    for (int round = 0; round < 2; ++round) {
        const int64_t total = int64_t(5 * kBlock + 7);
        for (int64_t i = 0; i < total; ++i)
            longTrace.append(i, static_cast<uint32_t>(i & 1));
        const auto &records = longTrace.records();
        QCOMPARE(records.size(), 2 * kBlock + kBlock / 2);
        const int64_t first = total - int64_t(records.size());
        QCOMPARE(longTrace.firstNs(), first);
        QCOMPARE(longTrace.lastNs(), total - 1);
        int64_t expected = first;
        bool inOrder = true;
        for (const TraceRecord &record : records)
            inOrder = inOrder && record.timeNs == expected++;
        QVERIFY(inOrder);
        for (int64_t at : {first, first + int64_t(kBlock) - 1, first + int64_t(kBlock), total - 1})
            QCOMPARE(records[std::size_t(longTrace.indexAt(at))].timeNs, at);
        longTrace.clear();
        QVERIFY(longTrace.empty());
    }
}

void TestLogicTrace::vcdHeaderNamesEveryPinInNanoseconds()
{
    LogicTrace trace;
    trace.append(500, kIdle);
    const QString text = vcdText(trace, 500, 600);
    QVERIFY(text.contains(QLatin1String("$timescale 1 ns $end")));
    QSet<QString> codes;
    QStringList names;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("$var"))
            continue;
        QCOMPARE(words.size(), 6);
        QCOMPARE(words[1], QStringLiteral("wire"));
        QCOMPARE(words[2], QStringLiteral("1"));
        codes.insert(words[3]);
        names.append(words[4]);
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(words[4]).hasMatch(), qPrintable(words[4]));
    }
    QCOMPARE(names, (QStringList{"nSTROBE", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "nACK", "BUSY", "PE",
                                 "SELECT", "nAUTOFD", "nERROR", "nINIT", "nSELECT_IN"}));
    QCOMPARE(codes.size(), 17);
    QVERIFY(text.indexOf(QLatin1String("$timescale")) < text.indexOf(QLatin1String("$enddefinitions $end")));
    QVERIFY(text.trimmed().endsWith(QLatin1String("#100")));
}

void TestLogicTrace::sigrokReadsTheSameEdges_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    const std::vector<TraceRecord> records = lessonRecords();
    QTest::newRow("whole trace") << qint64(-1) << qint64(-1);
    QTest::newRow("between two edges") << qint64(records[4].timeNs) << qint64(records[30].timeNs);
    QTest::newRow("between edges' middles") << qint64(records[7].timeNs + 150) << qint64(records[19].timeNs - 150);
}

void TestLogicTrace::sigrokReadsTheSameEdges()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    const std::vector<TraceRecord> records = lessonRecords();
    LogicTrace trace;
    for (const TraceRecord &record : records)
        QCOMPARE(trace.append(record.timeNs, record.levels), LogicTrace::Taken::Kept);
    if (from < 0) {
        from = trace.firstNs();
        to = trace.lastNs() + 1;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.vcd"));
    std::string why;
    QVERIFY2(saveVcd(path.toStdString(), trace, from, to, why), why.c_str());

    QProcess sigrok;
    sigrok.start(QStringLiteral("sigrok-cli"), {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), path,
                                                QStringLiteral("-O"), QStringLiteral("vcd")});
    QVERIFY2(sigrok.waitForFinished(60000), "sigrok-cli did not finish (is the sigrok-cli package installed?)");
    QCOMPARE(sigrok.exitCode(), 0);
    const QString decoded = QString::fromUtf8(sigrok.readAllStandardOutput());
    const QList<Edge> expected = expectedEdges(records, from, to);
    QVERIFY(expected.size() > 17);
    QCOMPARE(edgesOfVcd(decoded), expected);
}

void TestLogicTrace::lossesAreWrittenInTheFile()
{
    LogicTrace trace;
    trace.append(1000, kIdle);
    trace.append(1500, kIdle ^ pinBit(2));
    trace.noteLost(42);
    trace.append(1400, kIdle); // time going back
    const QString text = vcdText(trace, 1000, 2000);
    QVERIFY2(text.contains(QLatin1String("43 changes lost after 500 ns.")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Changes lost in this span: 43.")));
    QVERIFY(vcdText(trace, 0, 1200).contains(QLatin1String("Changes lost in this span: 0.")));
}

void TestLogicTrace::savingWhereNothingCanBeWrittenSaysWhy()
{
    LogicTrace trace;
    trace.append(1, kIdle);
    std::string why;
    QVERIFY(!saveVcd("/nonexistent-folder/trace.vcd", trace, 0, 10, why));
    QCOMPARE(why, std::string("No such file or directory"));
}

QTEST_GUILESS_MAIN(TestLogicTrace)
#include "test_logic_trace.moc"
