// The logic trace's records (what is kept, what is dropped and counted) and
// its VCD files, read back by real VCD consumers: sigrok-cli, and GTKWave's
// own converter to its FST format (vcd2fst), whose file fst2vcd dumps again.
#include "logic_trace.h"
#include "pin_levels.h"
#include "trace_signals.h"
#include "vcd_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <sstream>

using namespace logic;
using valmire::pinBit;

namespace {

// One wire's value from a time on.
struct Edge {
    // Time from the span's start, in nanoseconds.
    qint64 timeNs;
    QString wire;
    // 0 or 1, read from the character that leads a scalar VCD change.
    int value;
    // Defaulted equality lets QCOMPARE compare whole lists of edges.
    bool operator==(const Edge &) const = default;
};

// Found by argument-dependent lookup, so a failing QCOMPARE prints each edge as "time wire=value".
// qstrdup returns the new[] copy that QTest frees.
char *toString(const Edge &edge)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2=%3").arg(edge.timeNs).arg(edge.wire).arg(edge.value)));
}

// Nanoseconds per tick of a VCD timescale ("1 ns", "1ns", "10 us"), as a
// fraction; 0/0 when it is not one.
std::pair<qint64, qint64> nsPerTick(const QString &timescale)
{
    // Matches the timescale with its spaces already removed by edgesOfVcd. Only 1, 10 and 100 of a
    // unit are accepted, so "10us" gives {10000, 1}, that is 10 000 ns per tick.
    static const QRegularExpression form(QStringLiteral("^(1|10|100)(s|ms|us|ns|ps|fs)$"));
    const QRegularExpressionMatch match = form.match(timescale);
    if (!match.hasMatch())
        return {0, 0};
    const qint64 count = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("s"))
        return {count * 1'000'000'000, 1};
    if (unit == QLatin1String("ms"))
        return {count * 1'000'000, 1};
    if (unit == QLatin1String("us"))
        return {count * 1'000, 1};
    if (unit == QLatin1String("ns"))
        return {count, 1};
    // Units below a nanosecond become a fraction: "100ps" gives {100, 1000}, a tenth of a
    // nanosecond per tick.
    return {count, unit == QLatin1String("ps") ? 1'000 : 1'000'000};
}

// The edges a VCD text holds, wire by wire in time order, initial values at 0,
// in nanoseconds by the timescale the text declares (a timescale that is not
// one shows as a wire of its own, so that no comparison passes).
QList<Edge> edgesOfVcd(const QString &text)
{
    // Maps each identifier code in the header to its wire name.
    QMap<QString, QString> wireOfCode;
    QList<Edge> edges;
    // Splitting on any whitespace makes the check independent of how a tool lays out its lines.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool body = false;
    QString timescale;
    qint64 time = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i];
        if (!body) {
            // A declaration reads "$var wire 1 <code> <name>", so the code is three tokens on and
            // the name four.
            if (token == QLatin1String("$var") && i + 4 < tokens.size())
                wireOfCode[tokens[i + 3]] = tokens[i + 4];
            // The timescale tokens are joined until $end, so "100 ns" and "100ns" both become
            // "100ns".
            if (token == QLatin1String("$timescale"))
                for (++i; i < tokens.size() && tokens[i] != QLatin1String("$end"); ++i)
                    timescale += tokens[i];
            // Tokens after $enddefinitions are the body. Body keywords such as $dumpvars and $end
            // match neither branch below and are skipped.
            body = token == QLatin1String("$enddefinitions");
            continue;
        }
        if (token.startsWith(QLatin1Char('#')))
            time = token.mid(1).toLongLong();
        else if ((token.startsWith(QLatin1Char('0')) || token.startsWith(QLatin1Char('1'))) && token.size() > 1)
            edges.append({time, wireOfCode.value(token.mid(1), QStringLiteral("?") + token.mid(1)), token[0].digitValue()});
    }
    const auto [numerator, denominator] = nsPerTick(timescale);
    if (denominator == 0)
        return {{-1, QStringLiteral("timescale \"%1\"").arg(timescale), 0}};
    for (Edge &edge : edges)
        edge.timeNs = edge.timeNs * numerator / denominator;
    // A stable sort by wire keeps each wire's edges in file order. Tools that list different wires
    // in a different order at the same time still compare equal.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.wire < b.wire; });
    return edges;
}

// The edges a trace should show between from and to, on time 0 at from, each
// at the start of the file's time step it happened in.
QList<Edge> expectedEdges(const std::vector<TraceRecord> &records, int64_t from, int64_t to, int64_t tickNs)
{
    QList<Edge> edges;
    for (const TraceSignal &signal : kTraceSignals) {
        // -1 matches neither level, so the first record always gives the wire its initial edge.
        int shown = -1;
        for (const TraceRecord &record : records) {
            const int value = record.levels & pinBit(signal.pin) ? 1 : 0;
            // Records past the span's end are left out; a record exactly at `to` still counts.
            if (record.timeNs > to)
                break;
            // Clamps to the span's start, then rounds down to the step. With a 100 ns step and
            // from = 1000, a record at 1350 lands at 300, and one before 1000 lands at 0 as the
            // initial value.
            const qint64 at = (std::max<int64_t>(record.timeNs, from) - from) / tickNs * tickNs;
            if (value == shown)
                continue;
            // Several changes of one wire inside one step collapse into the last value at that
            // step.
            if (!edges.isEmpty() && edges.last().wire == QLatin1String(signal.vcdName) && edges.last().timeNs == at)
                edges.last().value = value; // a later record at the span's start
            else
                edges.append({at, QLatin1String(signal.vcdName), value});
            shown = value;
        }
    }
    // Sorted exactly as edgesOfVcd sorts, so the two lists line up.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.wire < b.wire; });
    return edges;
}

// A consumer's standard output, run to its end; empty, with the reason in
// whyNot, when it does not start, does not finish or does not exit with 0.
QString outputOf(const QString &program, const QStringList &arguments, QString &whyNot)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program never started, which errorString then
    // explains.
    if (!process.waitForFinished(60000)) {
        whyNot = QStringLiteral("%1 did not run to its end (%2); is its package installed?").arg(program, process.errorString());
        return {};
    }
    // A crash or a nonzero exit code fails. The reason includes the tool's error and normal
    // output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        whyNot = QStringLiteral("%1 failed with %2: %3")
                     .arg(program)
                     .arg(process.exitCode())
                     .arg(QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput()));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString vcdText(const LogicTrace &trace, int64_t from, int64_t to)
{
    // Writes to memory so the header and body can be inspected without a file.
    std::ostringstream out;
    writeVcd(out, trace, from, to);
    return QString::fromStdString(out.str());
}

// Idle levels as a pin mask: pins 1, 10, 12, 13, 15, 16 and 17 are set, and the data pins, 11 and
// 14 are clear.
constexpr uint32_t kIdle = pinBit(1) | pinBit(16) | pinBit(17) | pinBit(10) | pinBit(13) | pinBit(15) | pinBit(12);

// A student's writes: /STROBE pulses, a counter on D0-D7, pulses 300 ns apart.
std::vector<TraceRecord> lessonRecords()
{
    // Starts idle at 1 ms. Each of the 20 counts puts the count on D0-D7 1000 ns after the last
    // step, then pulls /STROBE low for 300 ns. That is 61 records ending at 1 032 000 ns, and the
    // shortest gap of 300 ns gives the 100 ns step in the timescale rows.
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

// A student's LED counter on D0-D7, a count every 100 ms for 3.5 s, each
// write a few hundred µs late as a busy machine makes it.
std::vector<TraceRecord> ledCounterRecords()
{
    // Count n lands at 2 s + n × 100 ms + (n × 7919 mod 400) µs. Count 1 comes 319 µs late and
    // count 2 238 µs late, so their gap is 99.919 ms, just under 100 ms.
    std::vector<TraceRecord> records{{2'000'000'000, kIdle}};
    for (uint32_t count = 1; count <= 35; ++count)
        records.push_back({2'000'000'000 + int64_t(count) * 100'000'000 + int64_t(count * 7919 % 400) * 1'000,
                           kIdle | (count << 1)});
    return records;
}

// Saves the span [from, to] of the records (the whole trace when from < 0)
// to path, and gives the edges the file must hold; none where it cannot.
QList<Edge> saveRecords(const std::vector<TraceRecord> &records, qint64 from, qint64 to, const QString &path)
{
    LogicTrace trace;
    for (const TraceRecord &record : records)
        if (trace.append(record.timeNs, record.levels) != LogicTrace::Taken::Kept) {
            qWarning("the trace did not keep the change at %lld ns", static_cast<long long>(record.timeNs));
            return {};
        }
    if (from < 0) {
        from = trace.firstNs();
        // One nanosecond past the last change, so the last change falls inside the span.
        to = trace.lastNs() + 1;
    }
    std::string why;
    if (!saveVcd(path.toStdString(), trace, from, to, why)) {
        qWarning("cannot save %s: %s", qPrintable(path), why.c_str());
        return {};
    }
    // The expected edges use the step the writer chose for this span, so this function does not
    // decide the step itself.
    return expectedEdges(records, from, to, vcdTickNs(trace, from, to));
}

} // namespace

class TestLogicTrace : public QObject {
    Q_OBJECT
private slots:
    void recordsAreCheckedAndLossesCounted_data();
    void recordsAreCheckedAndLossesCounted();
    void forgetsTheOldestBeyondItsCapacity();
    void vcdHeaderNamesEveryPinAndItsTimescale();
    void timescaleIsTheCoarsestThatKeepsEveryChangeApart_data();
    void timescaleIsTheCoarsestThatKeepsEveryChangeApart();
    void sigrokReadsAPacedProgramAtOnce();
    void sigrokReadsTheSameEdges_data();
    void sigrokReadsTheSameEdges();
    void gtkwaveReadsTheSameEdges_data() { sigrokReadsTheSameEdges_data(); }
    void gtkwaveReadsTheSameEdges();
    void lossesAreWrittenInTheFile();
    void savingWhereNothingCanBeWrittenSaysWhy();
    void whatASavedSpanSays_data();
    void whatASavedSpanSays();
    void lossesPastTheLastPlaceStayInTheirSpan();
    void aSpanWhoseStartIsNotHeldIsNeverWritten();
};

void TestLogicTrace::recordsAreCheckedAndLossesCounted_data()
{
    // Each row appends times[i] with levels[i]. It then gives the times kept, the count dropped
    // and where each gap of losses is placed.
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
    // 15 comes before the kept 20, so it is dropped, and the gap is placed after 20, the last kept
    // time.
    QTest::newRow("time going back") << QList<qint64>{10, 20, 15, 30} << QList<uint>{1, 2, 1, 1}
                                     << QList<qint64>{10, 20, 30} << quint64(1) << QList<qint64>{20};
    // A drop before anything was kept is placed after the first record kept, at 10.
    QTest::newRow("negative time first") << QList<qint64>{-5, 10} << QList<uint>{1, 2}
                                         << QList<qint64>{10} << quint64(1) << QList<qint64>{10};
    // Bit 17 lies outside the pins the trace records, so that record is dropped even though bit 0
    // is unchanged.
    QTest::newRow("ground pin set") << QList<qint64>{10, 20, 30} << QList<uint>{1, 1u | (1u << 17), 4}
                                    << QList<qint64>{10, 30} << quint64(1) << QList<qint64>{10};
    QTest::newRow("every bit set") << QList<qint64>{10, 20} << QList<uint>{1, 0xFFFFFFFFu}
                                   << QList<qint64>{10} << quint64(1) << QList<qint64>{10};
    // 5 and 6 both go back before 10 and form one gap holding two changes. Then 20 with level 2 is
    // a change from 1 and is kept.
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
    // Every dropped change is counted in exactly one gap.
    QCOMPARE(inGaps, dropped);
}

void TestLogicTrace::forgetsTheOldestBeyondItsCapacity()
{
    LogicTrace trace(3);
    // The levels alternate 0, 1, 0, 1, 0, so all five appends are changes.
    for (int i = 0; i < 5; ++i)
        trace.append(i * 10, static_cast<uint32_t>(i & 1));
    QCOMPARE(trace.records().size(), std::size_t(3));
    QCOMPARE(trace.firstNs(), int64_t(20));
    // With room for 3, the two oldest records (0 and 10) are forgotten. This is counted apart from
    // dropped, which stays 0 until noteLost.
    QCOMPARE(trace.forgotten(), uint64_t(2));
    trace.noteLost(7);
    QCOMPARE(trace.dropped(), uint64_t(7));
    // noteLost places its gap after the newest kept record, 40.
    QCOMPARE(trace.gaps().back().afterNs, int64_t(40));

    // The same across the blocks its memory comes in: a long trace running
    // over its capacity several times, then cleared and filled again.
    constexpr std::size_t kBlock = logic::RecordStore::kChunkRecords;
    // The capacity is two and a half blocks, so the window of kept records starts inside a block.
    LogicTrace longTrace(2 * kBlock + kBlock / 2);
    for (int round = 0; round < 2; ++round) {
        // Five blocks and seven more, with times equal to indices. The first kept time is
        // therefore total minus the capacity.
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
        // indexAt is probed at the oldest kept record, at the last and first records on either
        // side of a block boundary, and at the newest.
        for (int64_t at : {first, first + int64_t(kBlock) - 1, first + int64_t(kBlock), total - 1})
            QCOMPARE(records[std::size_t(longTrace.indexAt(at))].timeNs, at);
        // The second round repeats the fill after clear, so the cleared store must be usable
        // again.
        longTrace.clear();
        QVERIFY(longTrace.empty());
    }
}

void TestLogicTrace::vcdHeaderNamesEveryPinAndItsTimescale()
{
    LogicTrace trace;
    trace.append(500, kIdle);
    // A span of 100 ns from the single record gets a 100 ns step and ends at stamp #1, (600 − 500)
    // / 100.
    const QString text = vcdText(trace, 500, 600);
    QVERIFY2(text.contains(QLatin1String("$timescale 100 ns $end")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Times in steps of 100 ns, the coarsest step that gives every change in this span a time of its own")));
    QSet<QString> codes;
    QStringList names;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("$var"))
            continue;
        // Each declaration is "$var wire 1 <code> <name> $end", which is six words, with a width
        // of 1.
        QCOMPARE(words.size(), 6);
        QCOMPARE(words[1], QStringLiteral("wire"));
        QCOMPARE(words[2], QStringLiteral("1"));
        codes.insert(words[3]);
        names.append(words[4]);
        // Names must be plain identifiers, so active-low signals appear as nSTROBE and the like
        // rather than with a slash.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(words[4]).hasMatch(), qPrintable(words[4]));
    }
    // 17 wires: pin 1, D0-D7, the five status lines, then the three other control lines.
    QCOMPARE(names, (QStringList{"nSTROBE", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "nACK", "BUSY", "PE",
                                 "SELECT", "nAUTOFD", "nERROR", "nINIT", "nSELECT_IN"}));
    // Every wire has a code of its own.
    QCOMPARE(codes.size(), 17);
    QVERIFY(text.indexOf(QLatin1String("$timescale")) < text.indexOf(QLatin1String("$enddefinitions $end")));
    QVERIFY(text.trimmed().endsWith(QLatin1String("\n#1")));
}

// Records (ns) and the span saved (the whole trace when from < 0): the step the file counts in.
void TestLogicTrace::timescaleIsTheCoarsestThatKeepsEveryChangeApart_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<qint64>("tickNs");
    QTest::addColumn<QString>("timescale");
    const QList<qint64> lesson = [] {
        QList<qint64> times;
        for (const TraceRecord &record : lessonRecords())
            times << record.timeNs;
        return times;
    }();
    const QList<qint64> counter = [] {
        QList<qint64> times;
        for (const TraceRecord &record : ledCounterRecords())
            times << record.timeNs;
        return times;
    }();
    QTest::newRow("pulses 300 ns apart") << lesson << qint64(-1) << qint64(-1) << qint64(100) << "100 ns";
    QTest::newRow("a 10 Hz counter, some counts late") << counter << qint64(-1) << qint64(-1) << qint64(10'000'000) << "10 ms";
    // Rows trace the rule tested below: the step must be no longer than the shortest gap, and ten
    // times the step must be longer than it. Gaps of exactly 100 ms give 100 ms.
    QTest::newRow("exactly 100 ms apart") << QList<qint64>{0, 100'000'000, 200'000'000} << qint64(-1) << qint64(-1)
                                          << qint64(100'000'000) << "100 ms";
    // The equal times at 4000 are not a gap. The shortest gap is 4000 (0 to 4000), so the step is
    // 1 µs.
    QTest::newRow("two changes at one instant share it") << QList<qint64>{0, 4'000, 4'000, 9'000} << qint64(-1) << qint64(-1)
                                                        << qint64(1'000) << "1 us";
    // The first change lies 1 ns after the span's start, so that 1 ns gap forces a 1 ns step.
    QTest::newRow("a span starting 1 ns before a change") << lesson << lesson[1] - 1 << lesson[10] << qint64(1) << "1 ns";
    // The 50 s gap is capped at kCoarsestVcdTickNs, 1 s.
    QTest::newRow("one slow change: never coarser than 1 s") << QList<qint64>{0, 50'000'000'000} << qint64(-1) << qint64(-1)
                                                             << qint64(1'000'000'000) << "1 s";
    // With no change, the span's own 20 000 ns stands as the shortest gap, so the step is 10 µs.
    QTest::newRow("no change in the span") << QList<qint64>{0} << qint64(0) << qint64(20'000) << qint64(10'000) << "10 us";
}

void TestLogicTrace::timescaleIsTheCoarsestThatKeepsEveryChangeApart()
{
    QFETCH(QList<qint64>, times);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(qint64, tickNs);
    QFETCH(QString, timescale);
    LogicTrace trace;
    for (qsizetype i = 0; i < times.size(); ++i)
        trace.append(times[i], kIdle ^ (i & 1 ? pinBit(2) : 0) ^ (i & 2 ? pinBit(3) : 0));
    if (from < 0) {
        from = trace.firstNs();
        to = trace.lastNs() + 1;
    }
    QCOMPARE(vcdTickNs(trace, from, to), tickNs);
    const QString text = vcdText(trace, from, to);
    QVERIFY2(text.contains(QStringLiteral("$timescale %1 $end").arg(timescale)), qPrintable(text.left(900)));
    // Every change in the span on a time of its own, in order.
    QList<qint64> stamps;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1Char('#')))
            stamps << line.mid(1).toLongLong();
    // Stamp 0 is the span's start. A change exactly at `from` is part of the initial values, and
    // later changes up to `to` appear at their rounded-down step.
    QList<qint64> expected{0};
    for (qint64 time : times)
        if (time > from && time <= to)
            expected << (time - from) / tickNs;
    // Only the leading stamps are compared, so the file's closing stamp is not checked here.
    QCOMPARE(stamps.mid(0, expected.size()), expected);
    // Apart at this step, which the next coarser one would exceed: the
    // shortest gap (from the span's start on) holds at least one step.
    qint64 previous = from, shortest = to - from;
    for (qint64 time : times) {
        if (time <= from || time > to)
            continue;
        // Distinct times must fall on strictly increasing steps; equal times may share one.
        QVERIFY(time == previous || (time - from) / tickNs > (previous - from) / tickNs);
        if (time != previous)
            shortest = std::min(shortest, time - previous);
        previous = time;
    }
    QVERIFY(tickNs <= shortest);
    // Either the step is already the cap, or the next coarser decade would be longer than the
    // shortest gap.
    QVERIFY(tickNs == kCoarsestVcdTickNs || tickNs * 10 > shortest);
}

// The file of a student's LED counter, read by sigrok with its default
// options (as PulseView's import does): every edge, and at once.
void TestLogicTrace::sigrokReadsAPacedProgramAtOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("counter.vcd"));
    const QList<Edge> expected = saveRecords(ledCounterRecords(), -1, -1, path);
    // Also fails when saveRecords returned nothing.
    QVERIFY(expected.size() > 60);
    QString why;
    QElapsedTimer clock;
    clock.start();
    // sigrok reads the file as VCD and writes VCD to standard output. The output is compared by
    // edges in nanoseconds, so its own codes, layout and timescale may differ.
    const QString decoded = outputOf(QStringLiteral("sigrok-cli"), {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"),
                                                                    path, QStringLiteral("-O"), QStringLiteral("vcd")},
                                     why);
    // The time taken is reported but not checked.
    qInfo("sigrok-cli read the 3.5 s trace of a 10 Hz counter in %lld ms", static_cast<long long>(clock.elapsed()));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(edgesOfVcd(decoded), expected);
}

void TestLogicTrace::sigrokReadsTheSameEdges_data()
{
    QTest::addColumn<bool>("counter"); // the LED counter's records, else the lesson's
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    const std::vector<TraceRecord> records = lessonRecords();
    QTest::newRow("whole trace") << false << qint64(-1) << qint64(-1);
    // Both ends of the span fall exactly on recorded changes.
    QTest::newRow("between two edges") << false << qint64(records[4].timeNs) << qint64(records[30].timeNs);
    // records[8] comes 300 ns after records[7], so the span starts halfway between them. The
    // change then falls inside a step rather than at its start.
    QTest::newRow("between edges' middles") << false << qint64(records[7].timeNs + 150) << qint64(records[19].timeNs - 150);
    QTest::newRow("a 10 Hz counter, in 10 ms steps") << true << qint64(-1) << qint64(-1);
}

void TestLogicTrace::sigrokReadsTheSameEdges()
{
    QFETCH(bool, counter);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.vcd"));
    const QList<Edge> expected = saveRecords(counter ? ledCounterRecords() : lessonRecords(), from, to, path);
    // More than one edge per wire, so at least one change lies inside the span beyond the 17
    // initial values.
    QVERIFY(expected.size() > 17);

    QString why;
    const QString decoded = outputOf(QStringLiteral("sigrok-cli"), {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"),
                                                                    path, QStringLiteral("-O"), QStringLiteral("vcd")},
                                     why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(edgesOfVcd(decoded), expected);
}

// GTKWave's converter reads the file with GTKWave's line-by-line VCD reader
// into its own format; dumped again from that, it must hold the same edges.
void TestLogicTrace::gtkwaveReadsTheSameEdges()
{
    QFETCH(bool, counter);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.vcd"));
    const QString fst = folder.filePath(QStringLiteral("trace.fst"));
    const QList<Edge> expected = saveRecords(counter ? ledCounterRecords() : lessonRecords(), from, to, path);
    QVERIFY(expected.size() > 17);

    QString why;
    // Only the converter's success matters here; its output is ignored.
    outputOf(QStringLiteral("vcd2fst"), {path, fst}, why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // fst2vcd writes the FST file back out as VCD on standard output.
    const QString dumped = outputOf(QStringLiteral("fst2vcd"), {fst}, why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(edgesOfVcd(dumped), expected);
}

void TestLogicTrace::lossesAreWrittenInTheFile()
{
    LogicTrace trace;
    trace.append(1000, kIdle);
    trace.append(1500, kIdle ^ pinBit(2));
    trace.noteLost(42);
    trace.append(1400, kIdle); // time going back
    const QString text = vcdText(trace, 1000, 2000);
    // 42 noted losses plus the dropped record at 1400 make 43. They are placed after the last kept
    // change at 1500, which is 500 ns past the span's start.
    QVERIFY2(text.contains(QLatin1String("43 changes lost after 500 ns.")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Changes lost in this span: 43.")));
    // The loss at 1500 lies outside the span from 0 to 1200, so that span reports none.
    QVERIFY(vcdText(trace, 0, 1200).contains(QLatin1String("Changes lost in this span: 0.")));
}

void TestLogicTrace::savingWhereNothingCanBeWrittenSaysWhy()
{
    LogicTrace trace;
    trace.append(1, kIdle);
    std::string why;
    // A missing folder makes saving fail and fills `why` with the reason.
    QVERIFY(!saveVcd("/nonexistent-folder/trace.vcd", trace, 1, 10, why));
    QCOMPARE(why, std::string("No such file or directory"));
}

// A trace of four changes, 100 ns apart from 1000 ns, then what befell it.
void TestLogicTrace::whatASavedSpanSays_data()
{
    QTest::addColumn<QString>("befell");
    QTest::addColumn<QStringList>("said");   // lines the header holds
    // Changes come at 1000, 1100, 1200 and 1300, and the whole trace ends one step past its last
    // change. Step 3 gives "#4"; coverUntil(5000) gives (5000 − 1000) / 100 = "#40". With the two
    // oldest forgotten, the trace starts at 1200 and ends at "#2".
    QTest::addColumn<QString>("lastStamp"); // where the whole trace ends, in 100 ns steps

    QTest::newRow("nothing") << "" << QStringList{"Changes lost in this span: 0."} << "#4";
    QTest::newRow("recording went on after the last change")
        << "cover" << QStringList{"from 1000 ns to 5000 ns", "Changes lost in this span: 0."} << "#40";
    QTest::newRow("a record stamped INT64_MAX") << "future"
        << QStringList{"1 changes lost after 300 ns.", "Changes lost in this span: 1."} << "#4";
    QTest::newRow("an uncounted loss")
        << "uncounted" << QStringList{"At least 0 changes lost after 300 ns; how many more is unknown", "Changes lost in this span: at least 0."}
        << "#4";
    QTest::newRow("the oldest changes forgotten")
        << "forgotten"
        << QStringList{"Recording began at 1000 ns; the 2 oldest changes, up to 1100 ns, were forgotten (the trace keeps the newest 2): it holds the pins from 1200 ns on."}
        << "#2";
}

void TestLogicTrace::whatASavedSpanSays()
{
    QFETCH(QString, befell);
    QFETCH(QStringList, said);
    QFETCH(QString, lastStamp);
    // A capacity of 2 is used only for the "forgotten" row.
    LogicTrace trace(befell == QLatin1String("forgotten") ? 2 : LogicTrace::kDefaultCapacity);
    for (int i = 0; i < 4; ++i)
        trace.append(1000 + 100 * i, kIdle ^ (i & 1 ? pinBit(2) : 0), 1300);
    if (befell == QLatin1String("cover"))
        trace.coverUntil(5000);
    if (befell == QLatin1String("future"))
        QCOMPARE(trace.append(std::numeric_limits<int64_t>::max(), kIdle, 1300), LogicTrace::Taken::Dropped);
    if (befell == QLatin1String("uncounted"))
        trace.noteLost(0, false);
    std::ostringstream out;
    // Without a span, writeVcd writes the whole trace.
    writeVcd(out, trace);
    const QString text = QString::fromStdString(out.str());
    for (const QString &line : said)
        QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("$timescale 100 ns $end")), qPrintable(text));
    QVERIFY2(text.trimmed().endsWith(QLatin1Char('\n') + lastStamp), qPrintable(text));
}

// Past the last place of loss the trace keeps apart, a later loss still
// counts in the span where it happened.
void TestLogicTrace::lossesPastTheLastPlaceStayInTheirSpan()
{
    LogicTrace trace;
    // More places of loss than the trace keeps apart. Each place has one change followed by one
    // loss.
    const int places = int(LogicTrace::kMaxGaps) + 100;
    for (int i = 0; i < places; ++i) {
        trace.append(10 * i, kIdle ^ (i & 1 ? pinBit(2) : 0));
        trace.noteLost(1);
    }
    QCOMPARE(trace.dropped(), uint64_t(places));
    QVERIFY(trace.gaps().size() <= LogicTrace::kMaxGaps);
    // The span covers 10 places, 50 to 40 from the end, all past the last gap the trace keeps. It
    // must still report at least those 10 losses.
    const int64_t from = 10 * (places - 50), to = 10 * (places - 40);
    const QString text = vcdText(trace, from, to);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Changes lost in this span: (\\d+)\\.")).match(text);
    QVERIFY2(match.hasMatch() && match.captured(1).toInt() >= 10, qPrintable(text.left(600)));
}

void TestLogicTrace::aSpanWhoseStartIsNotHeldIsNeverWritten()
{
    LogicTrace trace(3);
    // With room for 3, only 1200, 1300 and 1400 are kept.
    for (int i = 0; i < 5; ++i)
        trace.append(1000 + 100 * i, kIdle ^ (i & 1 ? pinBit(2) : 0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("span.vcd"));
    std::string why;
    // A span starting at 1100 begins before the oldest kept change. It is refused with a reason,
    // and no file is created.
    QVERIFY(!saveVcd(path.toStdString(), trace, 1100, 1400, why));
    QVERIFY2(why.find("no longer holds") != std::string::npos, why.c_str());
    QVERIFY(!QFile::exists(path));
    // An empty trace is refused too.
    QVERIFY(!saveVcd(path.toStdString(), LogicTrace(), 0, 10, why));
    QVERIFY(saveVcd(path.toStdString(), trace, 1200, 1400, why));
    // After the successful save, span.vcd is the only file, hidden ones included, so nothing else
    // is left behind.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("span.vcd")});
}

QTEST_GUILESS_MAIN(TestLogicTrace)
#include "test_logic_trace.moc"
