// A trace saved as VCD and read back is the trace, each change within the
// file's step of its time and on the monotonic clock the header names; a
// dump with a mistake (or written to upset the reader) gives a reason.
#include "logic_trace.h"
#include "pin_levels.h"
#include "vcd_reader.h"
#include "vcd_writer.h"

#include <QTest>

#include <sstream>

// Two data-driven checks: a trace built in memory is written as VCD and read back, and malformed
// dumps are refused by readVcd with an exact reason string.
class VcdReaderTest : public QObject {
    Q_OBJECT
private slots:
    void savedTraceReadsBack_data();
    void savedTraceReadsBack();
    void mistakesGiveAReason_data();
    void mistakesGiveAReason();
};

void VcdReaderTest::savedTraceReadsBack_data()
{
    // Each gap adds one change after the first record, so n gaps give n + 1 records; the rows run
    // from 1 ns to 2 s apart.
    QTest::addColumn<QList<qint64>>("gapsNs"); // between the changes
    QTest::newRow("nanoseconds apart") << QList<qint64>{1, 3, 2, 1000};
    QTest::newRow("milliseconds apart") << QList<qint64>{300'000'000, 300'000'000, 299'999'999, 5'000'001};
    QTest::newRow("seconds apart") << QList<qint64>{2'000'000'000, 1'500'000'000};
}

void VcdReaderTest::savedTraceReadsBack()
{
    QFETCH(QList<qint64>, gapsNs);
    logic::LogicTrace trace;
    // The trace begins at 7,000,000,000,000 ns, and the reader must give that first time back as
    // originNs.
    int64_t at = 7'000'000'000'000;
    uint32_t levels = valmire::pinBit(1) | valmire::pinBit(11);
    trace.append(at, levels);
    for (qsizetype i = 0; i < gapsNs.size(); ++i) {
        at += gapsNs[i];
        // Each change flips one data pin, cycling through pins 2-9 by i % 8, and pin 17 as well on
        // odd i; for example, i = 1 flips pins 3 and 17, so every record differs from the one
        // before.
        levels ^= valmire::pinBit(2 + int(i % 8)) | (i % 2 ? valmire::pinBit(17) : 0);
        trace.append(at, levels);
    }
    // Extends the covered span 10 ns past the last change, so endNs lies beyond the last record's
    // time.
    trace.coverUntil(at + 10);
    std::stringstream file;
    logic::writeVcd(file, trace);

    std::string why;
    const auto read = logic::readVcd(file, why);
    // On failure, why holds the reader's reason and is shown as the message.
    QVERIFY2(read, why.c_str());
    QCOMPARE(read->originNs, std::optional<int64_t>(trace.firstNs()));
    QCOMPARE(read->tickNs, logic::vcdTickNs(trace, trace.firstNs(), trace.endNs()));
    QCOMPARE(read->trace->records().size(), trace.records().size());
    for (std::size_t i = 0; i < trace.records().size(); ++i) {
        const auto &got = read->trace->records()[i], &was = trace.records()[i];
        QCOMPARE(got.levels, was.levels);
        // Read times may fall back to the file's step: never later than the written time and less
        // than one tickNs earlier.
        QVERIFY2(got.timeNs <= was.timeNs && was.timeNs - got.timeNs < read->tickNs, qPrintable(QString::number(i)));
    }
    // The end read back may likewise be up to one tick short.
    QVERIFY(read->trace->endNs() >= trace.endNs() - read->tickNs);
}

void VcdReaderTest::mistakesGiveAReason_data()
{
    // A minimal valid header with a single wire, D0, coded '!'.
    const QByteArray head = "$timescale 1 ns $end\n$scope module lpt $end\n$var wire 1 ! D0 $end\n$upscope $end\n$enddefinitions $end\n";
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "no wire named as a pin of the port";
    QTest::newRow("no pin of ours") << QByteArray("$var wire 1 ! clk $end\n$enddefinitions $end\n#0\n1!\n") << "no wire named as a pin of the port";
    // A time going backwards gets the same reason as one that is not a number.
    QTest::newRow("time going back") << head + "#5\n1!\n#3\n0!\n" << "a time that is not a number after the one before: #3";
    QTest::newRow("time not a number") << head + "#5x\n1!\n" << "a time that is not a number after the one before: #5x";
    QTest::newRow("time overflowing") << head + "#99999999999999999999\n1!\n" << "a time that is not a number after the one before: #99999999999999999999";
    QTest::newRow("not a change") << head + "#0\nhello\n" << "not a value change: hello";
    QTest::newRow("value before the definitions end") << QByteArray("#0\n1!\n") << "a value before the end of the definitions";
    QTest::newRow("odd timescale") << QByteArray("$timescale 3 fs $end\n") << "a timescale this program does not read";
    // 5000 characters in one word exceed the 1024-character limit named in the reason.
    QTest::newRow("endless word") << head + "#0\n1" + QByteArray(5000, '!') << "a word longer than 1024 characters, or a file larger than 1024 MiB";
    QTest::newRow("no values") << head << "no values";
}

void VcdReaderTest::mistakesGiveAReason()
{
    QFETCH(QByteArray, dump);
    QFETCH(QString, reason);
    std::stringstream file(dump.toStdString());
    std::string why;
    // The dump must be refused, and why must match the row's reason exactly.
    QVERIFY(!logic::readVcd(file, why));
    QCOMPARE(QString::fromStdString(why), reason);
}

QTEST_MAIN(VcdReaderTest)
#include "test_vcd_reader.moc"
