// The logic trace end to end: a program writes a known sequence through the
// real library while the real board records (lptlab-board --trace), and the
// saved VCD holds every edge, in order, with increasing times, and says it
// lost nothing. Then what it says when another program upsets the trace,
// when it holds less than was recorded, and where its file cannot be
// written: the board never claims more than it holds, never hangs, and
// never destroys a file it could not replace.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

QProcessEnvironment simulatedPort()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VALMIRE_PORT"), QStringLiteral("sim"));
    env.remove(QStringLiteral("VALMIRE_SIM_BASE"));
    return env;
}

// Reads what a process writes on one channel into seen until it holds text;
// false when the process ends or falls silent for 60 s first.
bool waitToSee(QProcess &process, QProcess::ProcessChannel channel, const QString &text, QString &seen)
{
    process.setReadChannel(channel);
    while (!seen.contains(text)) {
        if (!process.bytesAvailable() && !process.waitForReadyRead(60000))
            return false;
        seen += QString::fromLocal8Bit(process.readAll());
    }
    return true;
}

// The board recording to a file, started and seen recording; limits are
// set in the child before it runs.
bool startRecording(QProcess &board, const QString &vcdPath, QString &says, const std::function<void()> &limits = {})
{
    if (limits)
        board.setChildProcessModifier(limits);
    board.start(QStringLiteral(LPTLAB_BOARD), {QStringLiteral("--trace"), vcdPath});
    return waitToSee(board, QProcess::StandardError, QStringLiteral("recording the pins"), says);
}

// Ends a recording board (SIGTERM, as a logout or kill does); false unless
// it saved and ended well.
bool stopRecording(QProcess &board, QString &says)
{
    board.terminate();
    const bool ended = board.waitForFinished(60000);
    says += QString::fromLocal8Bit(board.readAllStandardError());
    return ended && board.exitStatus() == QProcess::NormalExit && board.exitCode() == 0;
}

// A program that attaches to the recording board and writes 0, 1, ...
// writes - 1 to the data register as fast as it can; false, with what it
// said, when it does not.
bool countOnTheBoard(int writes, QString &says)
{
    QProcess probe;
    probe.setProcessEnvironment(simulatedPort());
    probe.start(QStringLiteral(VALMIRE_PROBE),
                {QStringLiteral(LPTLAB_LIBRARY_DIR), "poll", "count", QStringLiteral("0x378=%1").arg(writes)});
    if (!waitToSee(probe, QProcess::StandardError, QStringLiteral("is attached"), says))
        return false;
    probe.write("\n");
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

QString contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The data pins' byte in a level word.
int dataOf(uint32_t levels) { return int(levels >> 1) & 0xFF; }

// The address space a process has mapped, in bytes (its VmSize).
qint64 mappedBytes(qint64 pid)
{
    const QString status = contentsOf(QStringLiteral("/proc/%1/status").arg(pid));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("VmSize:\\s+(\\d+) kB")).match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

} // namespace

class TestTraceCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEdgeInOrder_data();
    void everyEdgeInOrder();
    void whatTheTraceSays_data();
    void whatTheTraceSays();
    void aTraceFileIsNeverLostNorWaitedOn_data();
    void aTraceFileIsNeverLostNorWaitedOn();
    void memoryRunningOutAbortsNothing();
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

void TestTraceCapture::whatTheTraceSays_data()
{
    QTest::addColumn<QString>("deed");
    QTest::addColumn<QString>("lossSaid");     // what the file's header must say (a pattern)
    QTest::addColumn<QList<int>>("dataShown"); // data bytes the file must show, in order

    QTest::newRow("a latch brought at attach") << "attach" << "Changes lost in this span: 0\\." << QList<int>{0x5A, 0x21};
    QTest::newRow("the ring's head moved back") << "head-back" << "Changes lost in this span: at least \\d+\\." << QList<int>{0x11, 0x22};
    QTest::newRow("the recording flag cleared") << "clear-flag" << "Changes lost in this span: at least \\d+\\." << QList<int>{0x11, 0x22};
    QTest::newRow("a record stamped INT64_MAX") << "stamp-max" << "Changes lost in this span: 1\\." << QList<int>{0x11, 0x22};
    QTest::newRow("more changes than the trace keeps")
        << "capacity" << "the \\d+ oldest changes, up to \\d+ ns, were forgotten" << QList<int>{};
    QTest::newRow("a pulse at the very end") << "end" << "Changes lost in this span: 0\\." << QList<int>{};
}

void TestTraceCapture::whatTheTraceSays()
{
    QFETCH(QString, deed);
    QFETCH(QString, lossSaid);
    QFETCH(QList<int>, dataShown);

    QTemporaryDir scratch;
    const QString vcdPath = scratch.filePath(QStringLiteral("trace.vcd"));
    QStringList operations{"poll", "w", "0x378=0x11", "r", "0x378", "wait", "w", "0x378=0x22"};
    if (deed == QLatin1String("attach")) // written while no board runs, then attached to one recording
        operations = {"w", "0x378=0x5A", "r", "0x378", "wait", "poll", "w", "0x378=0x21"};
    else if (deed == QLatin1String("capacity"))
        operations = {"poll", "count", "0x378=8000000"};
    else if (deed == QLatin1String("end")) // a /STROBE pulse of 3 µs, the program's last deed
        operations = {"poll", "w", "0x37A=0xCD", "spin", "3000", "w", "0x37A=0xCC"};
    QProcess probe;
    probe.setProcessEnvironment(simulatedPort());
    QString probeSays, probeOut, boardSays;
    QProcess board;
    if (deed == QLatin1String("attach")) {
        probe.start(QStringLiteral(VALMIRE_PROBE), QStringList{QStringLiteral(LPTLAB_LIBRARY_DIR)} + operations);
        QVERIFY2(waitToSee(probe, QProcess::StandardOutput, QStringLiteral("5A"), probeOut), "the program never wrote its latch");
        QVERIFY2(startRecording(board, vcdPath, boardSays), qPrintable(boardSays));
        probe.write("\n");
    } else {
        QVERIFY2(startRecording(board, vcdPath, boardSays), qPrintable(boardSays));
        probe.start(QStringLiteral(VALMIRE_PROBE), QStringList{QStringLiteral(LPTLAB_LIBRARY_DIR)} + operations);
    }
    QVERIFY2(waitToSee(probe, QProcess::StandardError, QStringLiteral("is attached"), probeSays), qPrintable(probeSays));
    probe.write("\n");
    if (operations.contains(QLatin1String("wait")) && deed != QLatin1String("attach")) {
        QVERIFY2(waitToSee(probe, QProcess::StandardOutput, QStringLiteral("11"), probeOut), "the program never wrote 0x11");
        QProcess scribbler;
        scribbler.start(QStringLiteral(TRACE_SCRIBBLER), {QStringLiteral("0x378"), deed});
        QVERIFY(scribbler.waitForFinished(60000));
        QVERIFY2(scribbler.exitCode() == 0, scribbler.readAllStandardError().constData());
        probe.write("\n");
    }
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 programEndedNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    QVERIFY2(stopRecording(board, boardSays), qPrintable(boardSays));

    QString header;
    const QList<Change> changes = changesOfVcd(contentsOf(vcdPath), &header);
    QVERIFY2(QRegularExpression(lossSaid).match(header).hasMatch(), qPrintable(header + boardSays));
    QList<int> shown;
    for (const Change &change : changes)
        if (dataShown.contains(dataOf(change.levels)) && (shown.isEmpty() || shown.last() != dataOf(change.levels)))
            shown.append(dataOf(change.levels));
    QStringList bytes;
    for (const Change &change : changes)
        bytes << QString::number(dataOf(change.levels), 16);
    QVERIFY2(shown == dataShown, qPrintable(QStringLiteral("data bytes in the file: ") + bytes.join(QLatin1Char(' ')) + QLatin1Char('\n') + header));
    if (deed == QLatin1String("capacity"))
        QVERIFY2(boardSays.contains(QLatin1String("oldest changes were forgotten")), qPrintable(boardSays));
    if (deed == QLatin1String("end")) {
        // The file runs on to when the board stopped recording, after the
        // program ended, not to just after the program's last change; read
        // back as a student opens it, the pulse's rising edge, the trace's
        // last change, is there.
        const QRegularExpressionMatch span = QRegularExpression(QStringLiteral("to (\\d+) ns on the monotonic clock")).match(header);
        QVERIFY2(span.hasMatch() && span.captured(1).toLongLong() >= programEndedNs, qPrintable(header));
        QProcess sigrok;
        sigrok.start(QStringLiteral("sigrok-cli"), {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcdPath,
                                                    QStringLiteral("-O"), QStringLiteral("vcd")});
        QVERIFY(sigrok.waitForFinished(60000));
        QCOMPARE(sigrok.exitCode(), 0);
        const QList<Change> sampled = changesOfVcd(QString::fromLatin1(sigrok.readAllStandardOutput()), &header);
        QStringList strobe;
        for (const Change &change : sampled)
            strobe << QString::number(change.levels & 1);
        QVERIFY2(!sampled.isEmpty() && (sampled.last().levels & 1) && strobe.contains(QLatin1String("0")),
                 qPrintable(QStringLiteral("/STROBE as read back: ") + strobe.join(QLatin1Char(' '))));
    }
}

void TestTraceCapture::aTraceFileIsNeverLostNorWaitedOn_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("said"); // on stderr, after the escaped path

    QTest::newRow("a FIFO no one reads") << "fifo" << "it is not a regular file";
    QTest::newRow("a FIFO someone reads") << "fifo-read" << "it is not a regular file";
    QTest::newRow("a device") << "device" << "it is not a regular file";
    QTest::newRow("a missing folder named with a control character") << "missing" << "No such file or directory";
    QTest::newRow("a base another board serves") << "second" << "cannot serve the simulated port at 0x378";
    QTest::newRow("a read-only file system") << "read-only" << "Read-only file system";
    QTest::newRow("a full file system") << "full" << "No space left on device";
}

void TestTraceCapture::aTraceFileIsNeverLostNorWaitedOn()
{
    QFETCH(QString, place);
    QFETCH(QString, said);

    QTemporaryDir scratch;
    QString path = scratch.filePath(QStringLiteral("keep.vcd"));
    const QByteArray kept = "a trace saved earlier\n";
    auto keep = [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size();
    };
    QProcess other; // the first board, or a FIFO's reader
    QString otherSays;
    const QString mountPoint = scratch.filePath(QStringLiteral("mounted"));
    bool mounted = false;
    auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount2(qPrintable(mountPoint), MNT_DETACH);
    });
    int fifoReader = -1;
    auto closeReader = qScopeGuard([&] {
        if (fifoReader >= 0)
            ::close(fifoReader);
    });
    if (place.startsWith(QLatin1String("fifo"))) {
        QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
        if (place == QLatin1String("fifo-read"))
            fifoReader = ::open(qPrintable(path), O_RDONLY | O_NONBLOCK);
    } else if (place == QLatin1String("device")) {
        path = QStringLiteral("/dev/full");
    } else if (place == QLatin1String("missing")) {
        path = scratch.filePath(QStringLiteral("not\x01there/keep.vcd"));
    } else if (place == QLatin1String("second")) {
        QVERIFY(keep());
        QVERIFY2(startRecording(other, scratch.filePath(QStringLiteral("first.vcd")), otherSays), qPrintable(otherSays));
    } else {
        // A small file system of the test's own: read-only, or with room for
        // less than the trace.
        QVERIFY(QDir().mkpath(mountPoint));
        const QByteArray options = place == QLatin1String("read-only") ? "size=64k,ro" : "size=64k";
        mounted = ::mount("tmpfs", qPrintable(mountPoint), "tmpfs", 0, options.constData()) == 0;
        if (!mounted)
            QSKIP("this machine does not let the test mount a small file system of its own (it needs root)");
        path = mountPoint + QStringLiteral("/keep.vcd");
        if (place == QLatin1String("full")) {
            QVERIFY(keep());
            // Fill it: what is left is less than the trace will take.
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            filler.write(QByteArray(56 * 1024, 'x'));
        }
    }
    const QFileInfo before(path);

    QProcess board;
    QString boardSays;
    if (place == QLatin1String("full")) {
        // It starts, records a few thousand changes, and fails only as it saves.
        QVERIFY2(startRecording(board, path, boardSays), qPrintable(boardSays));
        QString probeSays;
        QVERIFY2(countOnTheBoard(20000, probeSays), qPrintable(probeSays));
        board.terminate();
    } else {
        board.start(QStringLiteral(LPTLAB_BOARD), {QStringLiteral("--trace"), path});
    }
    QVERIFY2(board.waitForFinished(30000), "the board hung");
    boardSays += QString::fromLocal8Bit(board.readAllStandardError());
    QCOMPARE(board.exitStatus(), QProcess::NormalExit);
    QCOMPARE(board.exitCode(), 1);
    QVERIFY2(boardSays.contains(said), qPrintable(boardSays));
    if (place == QLatin1String("missing"))
        QVERIFY2(boardSays.contains(QLatin1String("not\\x01there")), qPrintable(boardSays));
    else if (place != QLatin1String("second"))
        QVERIFY2(boardSays.contains(QStringLiteral("cannot write the trace to \"%1\"").arg(path)), qPrintable(boardSays));

    // What was at the path is as it was, and nothing is left beside it.
    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isFile(), before.isFile());
    if (before.isFile())
        QCOMPARE(contentsOf(path).toLatin1(), kept);
    if (before.exists() && !before.isFile()) {
        struct stat info {};
        QCOMPARE(::stat(qPrintable(path), &info), 0);
        QVERIFY(place == QLatin1String("device") ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
    }
    const QStringList beside = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : beside)
        QVERIFY2(!name.startsWith(QLatin1String(".keep.vcd.")), qPrintable(name));
    if (place == QLatin1String("second"))
        QVERIFY2(stopRecording(other, otherSays), qPrintable(otherSays));
}

// Under a limit on its address space, neither the library nor the board
// aborts: the library's port behaves as absent and says why; the board stops
// growing its trace, says so, and saves what it holds.
void TestTraceCapture::memoryRunningOutAbortsNothing()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs far more address space than any limit here leaves; the normal build runs this");
#endif
    // The library: its first call, with about no room left.
    QProcess probe;
    probe.setProcessEnvironment(simulatedPort());
    probe.start(QStringLiteral(VALMIRE_PROBE), {QStringLiteral(LPTLAB_LIBRARY_DIR), "limit", "0", "w", "0x378=0x55", "r", "0x378"});
    QVERIFY(probe.waitForFinished(60000));
    const QString probeSays = QString::fromLocal8Bit(probe.readAllStandardError());
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, qPrintable(probeSays));
    QVERIFY2(probeSays.contains(QLatin1String("VALMIRE: ")), qPrintable(probeSays));
    QVERIFY2(!probeSays.contains(QLatin1String("terminate")), qPrintable(probeSays));

    // The board: room for its start and some changes, then none.
    QTemporaryDir scratch;
    const QString vcdPath = scratch.filePath(QStringLiteral("trace.vcd"));
    QProcess measured;
    QString says;
    QVERIFY2(startRecording(measured, vcdPath, says), qPrintable(says));
    const qint64 needs = mappedBytes(measured.processId());
    QVERIFY(needs > 0);
    QVERIFY2(stopRecording(measured, says), qPrintable(says));
    const rlim_t limit = rlim_t(needs + 24 * 1024 * 1024);
    QProcess board;
    says.clear();
    QVERIFY2(startRecording(board, vcdPath, says, [limit] {
        const rlimit room{limit, limit};
        ::setrlimit(RLIMIT_AS, &room);
    }), qPrintable(says));
    QString writerSays;
    QVERIFY2(countOnTheBoard(3'000'000, writerSays), qPrintable(writerSays));
    QVERIFY2(stopRecording(board, says), qPrintable(says));
    QVERIFY2(says.contains(QLatin1String("memory ran out")), qPrintable(says));
    QString header;
    const QList<Change> changes = changesOfVcd(contentsOf(vcdPath), &header);
    QVERIFY2(header.contains(QLatin1String("Memory ran out")), qPrintable(header));
    QVERIFY(changes.size() > 1000);
}

QTEST_GUILESS_MAIN(TestTraceCapture)
#include "test_trace_capture.moc"
