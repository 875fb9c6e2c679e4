// The port-access library, loaded by the program's loader in a probe
// process, with a lab board attached: this test process plays the board
// (the board program's own file code), the probe plays lptlab.
#include "board_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace valmire;
using namespace std::chrono_literals;

namespace {

QStringList words(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A runtime folder of its own, with a board that beats like the real one
// until it ends (cleanly, or by dying: its heartbeat just stops).
class BoardFixture {
public:
    // In runtimeDir, or in a runtime folder of its own.
    explicit BoardFixture(const QString &runtimeDir = {}) : runtimeDir(runtimeDir.isEmpty() ? ownRuntime.path() : runtimeDir)
    {
        qputenv("XDG_RUNTIME_DIR", this->runtimeDir.toLocal8Bit());
        std::string why;
        board = OwnedBoardFile::create(0x378, why);
        if (!board)
            qFatal("board file: %s", why.c_str());
        heart = std::thread([this, shown = board->pins().writes.load()] {
            board->serveWrites(beating, shown, [this] { ++arrivals; });
        });
    }
    ~BoardFixture() { die(); }

    SharedPins &pins() { return board->pins(); }
    void die()
    {
        beating = false;
        if (heart.joinable()) {
            board->pins().wakeBoard();
            heart.join();
        }
    }
    void end()
    {
        die();
        board.reset();
    }

    QTemporaryDir ownRuntime;
    QString runtimeDir;
    std::atomic<int> arrivals{0}; // times the library's writes woke the board
    std::unique_ptr<OwnedBoardFile> board;

private:
    std::atomic<bool> beating{true};
    std::thread heart;
};

// The probe running the library in its own process, one operation list.
class Probe {
public:
    Probe(const QString &runtimeDir, const QStringList &operations, const QStringList &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"VALMIRE_PORT", "VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("VALMIRE_PORT"), QStringLiteral("sim"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        for (const QString &setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VALMIRE_PROBE), QStringList{QStringLiteral(LPTLAB_LIBRARY_DIR)} + operations);
    }
    ~Probe()
    {
        process.kill();
        process.waitForFinished();
    }
    // The next result line.
    QString line()
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                return QStringLiteral("(no line)");
        return QString::fromLatin1(process.readLine()).trimmed();
    }
    void proceed() { process.write("\n"); }
    // All remaining results, space-separated, once the probe has ended.
    QString rest()
    {
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return QString::fromLatin1(process.readAllStandardOutput()).simplified();
    }
    QString err() { return QString::fromLocal8Bit(process.readAllStandardError()); }

    QProcess process;
};

void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// A board file as the board writes it, alive for ever, with every status
// switch low: if it were wrongly accepted, status would read 87, not 7F.
QByteArray boardFileBytes(uint32_t version = kBoardFileVersion, uint16_t base = 0x378)
{
    const auto file = std::make_unique<BoardFileLayout>(); // aligned as the layout asks
    std::memcpy(file->magic, kBoardFileMagic, sizeof kBoardFileMagic);
    file->version = version;
    file->base = base;
    file->heartbeatNs = INT64_MAX / 2;
    file->pins.plug = static_cast<uint8_t>(SimulatedPlug::LedBoard);
    file->pins.statusSwitches = 0;
    return QByteArray(reinterpret_cast<const char *>(file.get()), kBoardFileSize);
}

constexpr QFile::Permissions kOwnerRw = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class BoardLinkTest : public QObject {
    Q_OBJECT
private slots:
    void registersAgainstTheBoard_data();
    void registersAgainstTheBoard();
    void writesLandOnTheBoardAndOutliveTheProgram();
    void attachesToABoardStartedLater();
    void fallsBackWhenTheBoardGoes_data();
    void fallsBackWhenTheBoardGoes();
    void refusesFilesThatAreNotOurBoards_data();
    void refusesFilesThatAreNotOurBoards();
    void portcheckSaysWhetherABoardIsAttached();
    void realBoardKilledOrFrozen_data();
    void realBoardKilledOrFrozen();
};

void BoardLinkTest::registersAgainstTheBoard_data()
{
    QTest::addColumn<int>("plug");
    QTest::addColumn<int>("statusSwitches"); // pin levels, in status-bit positions
    QTest::addColumn<int>("dataSwitches");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("results");

    const int none = int(SimulatedPlug::None), board = int(SimulatedPlug::LedBoard), loop = int(SimulatedPlug::Loopback);
    const QStringList status = words("r 0x379");
    // Switches: bits 3-7 are /ERROR, SELECT, PE, /ACK, BUSY; BUSY reads inverted.
    QTest::newRow("board, all switches high") << board << 0xF8 << 0xFF << status << "7F";
    QTest::newRow("board, all switches low") << board << 0x00 << 0xFF << status << "87";
    QTest::newRow("board, /ERROR high") << board << 0x08 << 0xFF << status << "8F";
    QTest::newRow("board, SELECT high") << board << 0x10 << 0xFF << status << "97";
    QTest::newRow("board, PE high") << board << 0x20 << 0xFF << status << "A7";
    QTest::newRow("board, /ACK high") << board << 0x40 << 0xFF << status << "C7";
    QTest::newRow("board, BUSY high") << board << 0x80 << 0xFF << status << "7";
    QTest::newRow("nothing plugged ignores the switches") << none << 0x00 << 0x00 << status << "7F";
    QTest::newRow("loopback, D0 high") << loop << 0x00 << 0x00 << words("w 0x378=0x55 r 0x379") << "FF";
    QTest::newRow("loopback, D0 low") << loop << 0x00 << 0x00 << words("w 0x378=0x54 r 0x379") << "F7";
    QTest::newRow("loopback, strobe -> SELECT") << loop << 0xF8 << 0xFF << words("w 0x37A=0x0D r 0x379") << "E7";

    // Control bit 5 turns the data pins into inputs driven by the data switches.
    const QStringList direction = words("w 0x378=0x12 r 0x378 w 0x37A=0x20 r 0x378 r 0x37A w 0x37A=0x00 r 0x378");
    QTest::newRow("board, data switches") << board << 0xF8 << 0xA5 << direction << "12 A5 E0 12";
    QTest::newRow("nothing plugged, data inputs float high") << none << 0xF8 << 0xA5 << direction << "12 FF E0 12";
    QTest::newRow("loopback, data inputs float high") << loop << 0xF8 << 0xA5 << direction << "12 FF E0 12";
}

void BoardLinkTest::registersAgainstTheBoard()
{
    QFETCH(int, plug);
    QFETCH(int, statusSwitches);
    QFETCH(int, dataSwitches);
    QFETCH(QStringList, operations);
    QFETCH(QString, results);

    BoardFixture board;
    board.pins().plug = uint8_t(plug);
    board.pins().statusSwitches = uint8_t(statusSwitches);
    board.pins().dataSwitches = uint8_t(dataSwitches);
    // The environment's plug does not count while a board runs.
    Probe probe(board.runtimeDir, operations, {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.rest(), results);
    QVERIFY2(probe.err().contains(QStringLiteral("VALMIRE: the lab board for 0x378 is attached")), "attach not said");
}

void BoardLinkTest::writesLandOnTheBoardAndOutliveTheProgram()
{
    BoardFixture board;
    {
        Probe probe(board.runtimeDir, words("w 0x378=0x55 w 0x37A=0xCD w 0x379=0 w 0x37B=0"));
        QCOMPARE(probe.rest(), QString());
    }
    QCOMPARE(int(board.pins().dataLatch), 0x55);
    QCOMPARE(int(board.pins().control), 0x0D); // bits 6 and 7 do not exist
    QTRY_VERIFY(board.arrivals > 0);            // the sleeping board was woken
    // The next run of the program finds the board's latch, as on a real port.
    Probe again(board.runtimeDir, words("r 0x378 r 0x37A"));
    QCOMPARE(again.rest(), QStringLiteral("55 CD"));
}

void BoardLinkTest::attachesToABoardStartedLater()
{
    QTemporaryDir runtime;
    Probe probe(runtime.path(), words("r 0x379 wait r 0x379"));
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    BoardFixture board(runtime.path());
    board.pins().statusSwitches = 0x00;
    std::this_thread::sleep_for(300ms); // the library looks again at most every 250 ms
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("87"));
}

void BoardLinkTest::fallsBackWhenTheBoardGoes_data()
{
    QTest::addColumn<bool>("dies");
    QTest::newRow("board ends") << false;
    QTest::newRow("board dies or freezes") << true;
}

void BoardLinkTest::fallsBackWhenTheBoardGoes()
{
    QFETCH(bool, dies);
    BoardFixture board;
    board.pins().statusSwitches = 0x00;
    Probe probe(board.runtimeDir, words("w 0x378=0x54 r 0x379 wait r 0x379 r 0x378 r 0x37A"),
                {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("87"));
    if (dies) {
        board.die();
        std::this_thread::sleep_for(1000ms); // "within a second"
    } else {
        board.end();
    }
    probe.proceed();
    // The environment's loopback plug again, with the latch and control the board held.
    QCOMPARE(probe.rest(), QStringLiteral("F7 54 CC"));
    QVERIFY(probe.err().contains(QStringLiteral("VALMIRE: the lab board for 0x378 has stopped; nothing is attached now")));
}

void BoardLinkTest::refusesFilesThatAreNotOurBoards_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("symbolic link") << "symlink" << "board-378: it is a symbolic link";
    QTest::newRow("FIFO") << "fifo" << "board-378: it is not a regular file";
    QTest::newRow("group-writable") << "group-writable" << "board-378: it is group- or other-writable";
    QTest::newRow("other-writable") << "other-writable" << "board-378: it is group- or other-writable";
    QTest::newRow("another user's") << "other-owner" << "board-378: it belongs to another user (uid 65534)";
    QTest::newRow("too short") << "short" << QStringLiteral("board-378: it has the wrong size (10 bytes, expected %1)").arg(kBoardFileSize);
    QTest::newRow("too long") << "long" << QStringLiteral("board-378: it has the wrong size (%1 bytes, expected %2)").arg(kBoardFileSize + 4096).arg(kBoardFileSize);
    QTest::newRow("wrong magic") << "magic" << "board-378: it is not a lab board file (wrong magic)";
    QTest::newRow("wrong version") << "version" << "board-378: it has version 1, expected 2";
    QTest::newRow("wrong base") << "base" << "board-378: it is for base 0x278";
    QTest::newRow("folder group-writable") << "folder-writable" << "lptlab: it is group- or other-writable";
    QTest::newRow("folder is a symbolic link") << "folder-symlink" << "lptlab: it is a symbolic link or not a folder";
}

void BoardLinkTest::refusesFilesThatAreNotOurBoards()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "other-owner" && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");

    QTemporaryDir runtime;
    const QString folder = runtime.path() + QStringLiteral("/lptlab");
    const QString path = folder + QStringLiteral("/board-378");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, kOwnerRw | QFile::ExeOwner));
    const QByteArray good = boardFileBytes();

    if (kind == "symlink") {
        writeFile(runtime.path() + QStringLiteral("/elsewhere"), good, kOwnerRw);
        QVERIFY(QFile::link(runtime.path() + QStringLiteral("/elsewhere"), path));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    } else if (kind == "group-writable" || kind == "other-writable") {
        writeFile(path, good, kOwnerRw | (kind == "group-writable" ? QFile::WriteGroup : QFile::WriteOther));
    } else if (kind == "other-owner") {
        writeFile(path, good, kOwnerRw);
        QCOMPARE(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
    } else if (kind == "short" || kind == "long") {
        writeFile(path, kind == "short" ? good.left(10) : good + QByteArray(4096, '\0'), kOwnerRw);
    } else if (kind == "magic") {
        writeFile(path, QByteArray("LPTB0ARD") + good.mid(8), kOwnerRw);
    } else if (kind == "version") {
        writeFile(path, boardFileBytes(1), kOwnerRw);
    } else if (kind == "base") {
        writeFile(path, boardFileBytes(kBoardFileVersion, 0x278), kOwnerRw);
    } else if (kind == "folder-writable") {
        writeFile(path, good, kOwnerRw);
        QVERIFY(QFile::setPermissions(folder, kOwnerRw | QFile::ExeOwner | QFile::WriteGroup | QFile::ReadGroup
                                                  | QFile::ExeGroup));
    } else if (kind == "folder-symlink") {
        QVERIFY(QDir().rename(folder, runtime.path() + QStringLiteral("/real")));
        writeFile(runtime.path() + QStringLiteral("/real/board-378"), good, kOwnerRw);
        QVERIFY(QFile::link(runtime.path() + QStringLiteral("/real"), folder));
    }

    Probe probe(runtime.path(), words("r 0x379 wait r 0x379 r 0x378"));
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    std::this_thread::sleep_for(300ms); // a few more looks, but the refusal is said once
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("7F 0"));
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("VALMIRE: ignoring the lab board file")), 1);
    QVERIFY2(err.contains(reason + QStringLiteral("; nothing is attached")), qPrintable(err));
    QVERIFY(!err.contains(QStringLiteral("is attached (")));
}

void BoardLinkTest::portcheckSaysWhetherABoardIsAttached()
{
    auto portcheck = [](const QString &runtimeDir, const QString &simBase) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("VALMIRE_SIM_BASE"), simBase);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PORTCHECK), {});
        process.waitForFinished(30000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    };
    BoardFixture board;
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("0x378"))
                .contains(QStringLiteral("Lab board for the simulated port at 0x378: attached, with the LED-and-switch board plugged in.\n")));
    board.pins().plug = uint8_t(SimulatedPlug::Loopback);
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("888")).contains(QStringLiteral("at 0x378: attached, with the loopback plug plugged in.")));
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("0x278"))
                .contains(QStringLiteral("Lab board for the simulated port at 0x278: none running (start lptlab-board to attach one).\n")));
    board.end();
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("0x378")).contains(QStringLiteral("at 0x378: none running")));
}

void BoardLinkTest::realBoardKilledOrFrozen_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("frozen") << int(SIGSTOP);
}

void BoardLinkTest::realBoardKilledOrFrozen()
{
    QFETCH(int, signal);
    QTemporaryDir runtime;
    QProcess board;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    board.setProcessEnvironment(env);
    board.start(QStringLiteral(LPTLAB_BOARD), {});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.path() + QStringLiteral("/lptlab/board-378")), 20000);

    // The board's LED board reads 7F; after it, the environment's loopback plug reads F7.
    Probe probe(runtime.path(), words("r 0x379 wait r 0x379"), {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    ::kill(static_cast<pid_t>(board.processId()), signal);
    std::this_thread::sleep_for(1000ms);
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("F7"));
    QVERIFY(probe.err().contains(QStringLiteral("has stopped; nothing is attached now")));
    if (signal == SIGSTOP)
        ::kill(static_cast<pid_t>(board.processId()), SIGKILL);
    board.waitForFinished();
}

QTEST_GUILESS_MAIN(BoardLinkTest)
#include "test_board_link.moc"
