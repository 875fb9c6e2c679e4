// The port-access library, loaded by the program's loader in a probe
// process, with a lab board attached: either this test process plays the
// board (with the board program's own code), or the real lptlab-board runs
// beside the probe. Whatever is done to them, both must go on: a crash shows
// only from outside, so both run as child processes whose exit is checked.
#include "board_answers.h"
#include "board_host.h"
#include "board_layout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace valmire;
using namespace std::chrono_literals;

namespace {

QString lastLine(const QString &text) { return text.trimmed().section(QLatin1Char('\n'), -1); }

QStringList words(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Points this process (and so the helpers of board_answers.h) at a runtime folder.
void useRuntime(const QString &folder) { qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit()); }

// A board played by this process, which beats like the real one until it
// ends cleanly, stops beating (dies, but still answers), or freezes.
class BoardFixture {
public:
    // In runtimeDir, or in a runtime folder of its own.
    explicit BoardFixture(const QString &runtimeDir = {}) : runtimeDir(runtimeDir.isEmpty() ? ownRuntime.path() : runtimeDir)
    {
        useRuntime(this->runtimeDir);
        std::string why;
        board = BoardHost::create(0x378, why);
        if (!board)
            qFatal("board: %s", why.c_str());
        board->start(board->pins().writes.load(), [this] { ++arrivals; });
    }

    BoardLayout &layout() { return board->layout(); }
    SharedPins &pins() { return board->pins(); }
    void die() { board->stopBeating(); }
    void freeze() { board->stop(); }
    void end() { board.reset(); }

    QTemporaryDir ownRuntime;
    QString runtimeDir;
    std::atomic<int> arrivals{0}; // times the library's writes woke the board
    std::unique_ptr<BoardHost> board;
};

QProcessEnvironment childEnvironment(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"VALMIRE_PORT", "VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("VALMIRE_PORT"), QStringLiteral("sim"));
    if (runtimeDir.isNull())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

// The probe running the library in its own process, one operation list.
// A null runtimeDir leaves XDG_RUNTIME_DIR unset.
class Probe {
public:
    // inChild runs in the probe's process before it starts (to set a limit, say).
    Probe(const QString &runtimeDir, const QStringList &operations, const QStringList &environment = {},
          const std::function<void()> &inChild = {})
    {
        QProcessEnvironment env = childEnvironment(runtimeDir);
        for (const QString &setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        if (inChild)
            process.setChildProcessModifier(inChild);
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
    // After rest(): whether it ended by itself, with status 0 (not by a signal).
    bool endedWell() const
    {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
    QString err() { return errText += QString::fromLocal8Bit(process.readAllStandardError()); }

    QProcess process;
    QString errText;
};

// The real lptlab-board, offscreen, in a runtime folder.
class RealBoard {
public:
    explicit RealBoard(const QString &runtimeDir)
    {
        QProcessEnvironment env = childEnvironment(runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LPTLAB_BOARD), {});
    }
    ~RealBoard()
    {
        if (process.state() != QProcess::NotRunning) {
            signal(SIGCONT);
            process.kill();
            process.waitForFinished();
        }
    }
    // Waits until it answers programs (this process must use the same runtime
    // folder); when it never does, says how the board ended, if it did.
    bool answers()
    {
        for (int tries = 0; tries < 400 && process.state() != QProcess::NotRunning; ++tries) {
            if (boardAnswers(0x378))
                return true;
            QTest::qWait(50);
        }
        if (process.state() == QProcess::NotRunning)
            qWarning("the board ended (%s, %d) without answering; it said: %s",
                     process.exitStatus() == QProcess::CrashExit ? "by a signal" : "status", process.exitCode(), qPrintable(err()));
        else
            qWarning("the board runs but has not answered in 20 s; it said: %s", qPrintable(err()));
        return false;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    bool running() const { return process.state() == QProcess::Running; }
    // Ends it with signal; true when it ended by itself, with status 0.
    bool endsCleanlyOn(int number)
    {
        signal(number);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QString err() { return errText += QString::fromLocal8Bit(process.readAllStandardError()); }

    QProcess process;
    QString errText;
};

// The board's memory as any program of the user can have it, mapped.
struct HandedMemory {
    HandedMemory() : fd(boardMemory(0x378))
    {
        void *memory = fd >= 0 ? ::mmap(nullptr, kBoardRegionSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        layout = memory == MAP_FAILED ? nullptr : static_cast<BoardLayout *>(memory);
    }
    ~HandedMemory()
    {
        if (layout)
            ::munmap(layout, kBoardRegionSize);
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    BoardLayout *layout;
};

// Something that is not our board listening where the board would, answering
// every caller with `send` (descriptors this process made), or hanging up.
class Impostor {
public:
    Impostor(std::vector<int> send) : fds(std::move(send))
    {
        std::string why;
        bool taken = false;
        const auto address = boardAddress(0x378, why);
        if (address)
            listener = listenOnBoardAddress(*address, why, taken);
        if (!listener)
            qFatal("impostor: %s", why.c_str());
        answering = std::thread([this] {
            for (;;) {
                const int caller = ::accept(listener->fileSocket(), nullptr, nullptr);
                if (caller < 0)
                    return;
                if (!fds.empty()) {
                    char byte = 'B';
                    iovec data{&byte, 1};
                    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
                    msghdr message{};
                    message.msg_iov = &data;
                    message.msg_iovlen = 1;
                    message.msg_control = control.data();
                    message.msg_controllen = control.size();
                    cmsghdr *header = CMSG_FIRSTHDR(&message);
                    header->cmsg_level = SOL_SOCKET;
                    header->cmsg_type = SCM_RIGHTS;
                    header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
                    std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
                    ::sendmsg(caller, &message, MSG_NOSIGNAL);
                }
                ::close(caller);
            }
        });
    }
    ~Impostor()
    {
        ::shutdown(listener->fileSocket(), SHUT_RDWR);
        answering.join();
        for (int fd : fds)
            ::close(fd);
    }

private:
    std::vector<int> fds;
    std::unique_ptr<BoardListener> listener;
    std::thread answering;
};

// Another user's process (nobody's) listening where this user's board would,
// hanging up on every caller. This process binds the address (wherever it
// names), a child that has become that user listens on it: the peer's
// credentials a caller sees are those of whoever called listen.
class ListenerOfAnotherUser {
public:
    ListenerOfAnotherUser(uid_t uid, gid_t gid)
    {
        std::string why;
        const auto address = boardAddress(0x378, why);
        if (!address)
            qFatal("runtime folder: %s", why.c_str());
        const int bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bound < 0 || ::bind(bound, reinterpret_cast<const sockaddr *>(&address->abstract), address->abstractLength) != 0)
            qFatal("bind: %s", std::strerror(errno));
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            qFatal("pipe");
        child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                _exit(3);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // set after setuid, which clears it
            const char byte = 'L';
            if (::listen(bound, 16) != 0 || ::write(ready[1], &byte, 1) != 1)
                _exit(4);
            for (;;) {
                const int caller = ::accept(bound, nullptr, nullptr);
                if (caller >= 0)
                    ::close(caller);
            }
        }
        ::close(bound);
        ::close(ready[1]);
        char byte = 0;
        listening = child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ListenerOfAnotherUser()
    {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    pid_t child = -1;
    bool listening = false;
};

// The user nobody, who owns nothing of ours.
std::pair<uid_t, gid_t> nobody()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? std::pair(entry->pw_uid, entry->pw_gid) : std::pair<uid_t, gid_t>(65534, 65534);
}

// Allocates and writes [from, from + size) of fd, as the board does its memory.
void writeEveryPage(int fd, std::size_t from, std::size_t size)
{
    const std::vector<char> zeros(size);
    if (::pwrite(fd, zeros.data(), size, static_cast<off_t>(from)) != static_cast<ssize_t>(size))
        qFatal("pwrite");
}

// A memfd holding a board's layout as the board writes it, alive as long as
// the test runs (unless heartbeat says otherwise), with every status switch
// low: if it were wrongly accepted, status would read 87. heartbeat 0 leaves
// it unwritten, so unallocated.
int boardLikeMemory(std::size_t size, bool sealed, int64_t heartbeat = INT64_MAX / 2, uint32_t version = kBoardVersion,
                    uint16_t base = 0x378, const char *magic = kBoardMagic)
{
    const int fd = ::memfd_create("impostor", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        qFatal("memfd");
    if (size >= sizeof(BoardLayout) && heartbeat != 0) {
        writeEveryPage(fd, 0, size); // as the board does
        BoardLayout layout{};
        std::memcpy(layout.magic, magic, sizeof layout.magic);
        layout.version = version;
        layout.size = sizeof(BoardLayout);
        layout.base = base;
        layout.heartbeatNs = heartbeat;
        layout.pins.plug = static_cast<uint8_t>(SimulatedPlug::LedBoard);
        layout.pins.statusSwitches = 0;
        if (::pwrite(fd, &layout, sizeof layout, 0) != static_cast<ssize_t>(sizeof layout))
            qFatal("pwrite");
    }
    if (sealed && ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        qFatal("seals");
    return fd;
}

} // namespace

class BoardLinkTest : public QObject {
    Q_OBJECT
private slots:
    void registersAgainstTheBoard_data();
    void registersAgainstTheBoard();
    void writesLandOnTheBoardAndOutliveTheProgram();
    void attachesToABoardStartedLater();
    void aBoardStartedLaterTakesTheProgramsWrites();
    void fallsBackWhenTheBoardGoes_data();
    void keepsABoardLateButListening();
    void fallsBackWhenTheBoardGoes();
    void refusesWhatIsNotOurBoard_data();
    void refusesWhatIsNotOurBoard();
    void runtimeFolderProblemsAreSaidOnce_data();
    void runtimeFolderProblemsAreSaidOnce();
    void survivesWhatOthersDoToTheSharedState_data();
    void survivesWhatOthersDoToTheSharedState();
    void newestWriteWinsAfterAFrozenBoard();
    void signalsEndTheBoardCleanly_data();
    void signalsEndTheBoardCleanly();
    void oneBoardPerBase();
    void aFlappingBoardIsReportedSparingly();
    void aHeldLineIsSaidWhenTheProgramEnds();
    void theLimitOnOpenFilesIsNamed_data();
    void theLimitOnOpenFilesIsNamed();
    void anotherUserCannotStopTheBoard_data();
    void anotherUserCannotStopTheBoard();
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
    // The next run of the program, which has written nothing, finds the
    // board's latch, as on a real port.
    Probe again(board.runtimeDir, words("r 0x378 r 0x37A"));
    QCOMPARE(again.rest(), QStringLiteral("55 CD"));
}

void BoardLinkTest::attachesToABoardStartedLater()
{
    QTemporaryDir runtime;
    Probe probe(runtime.path(), words("r 0x379 wait until 0x379=0x87"));
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    BoardFixture board(runtime.path());
    board.pins().statusSwitches = 0x00;
    probe.proceed(); // the library looks again at most every 250 ms
    QCOMPARE(probe.rest(), QStringLiteral("87"));
}

void BoardLinkTest::aBoardStartedLaterTakesTheProgramsWrites()
{
    QTemporaryDir runtime;
    Probe probe(runtime.path(), words("w 0x378=0x33 w 0x37A=0x05 r 0x378 wait until 0x379=0x87 r 0x378 r 0x37A"));
    QCOMPARE(probe.line(), QStringLiteral("33")); // written before the board starts
    BoardFixture board(runtime.path());
    QCOMPARE(int(board.pins().dataLatch), 0x00);
    board.pins().statusSwitches = 0x00; // what tells the board attached
    probe.proceed(); // the library looks again at most every 250 ms
    QCOMPARE(probe.rest(), QStringLiteral("87 33 C5"));
    QCOMPARE(int(board.pins().dataLatch), 0x33);
    QCOMPARE(int(board.pins().control), 0x05);
}

void BoardLinkTest::fallsBackWhenTheBoardGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("board ends") << "ends";
    QTest::newRow("board stops beating, its memory still handed out") << "dies";
    QTest::newRow("board freezes") << "freezes";
}

// A board whose heartbeat is late while its process still takes calls (a
// machine too loaded to run its threads) is kept: a program's writes still
// reach it, not a port of its own nobody sees. Only a heartbeat later than
// kBoardFrozenAfterNs makes the program leave it.
void BoardLinkTest::keepsABoardLateButListening()
{
    BoardFixture board;
    board.pins().statusSwitches = 0x00;
    Probe probe(board.runtimeDir, words("w 0x378=0x54 r 0x379 wait w 0x378=0x66 r 0x379 wait r 0x379 r 0x378"),
                {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("87"));
    board.freeze(); // it beats no more, and its socket still takes calls
    board.board->layout().heartbeatNs = monotonicNs() - kBoardDeadAfterNs - 200'000'000;
    probe.proceed();
    QCOMPARE(probe.line(), QStringLiteral("87")); // still the board's switches
    QCOMPARE(int(board.pins().dataLatch), 0x66);   // and the write reached it
    board.board->layout().heartbeatNs = monotonicNs() - kBoardFrozenAfterNs - 200'000'000;
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("F7 66"));
    QVERIFY(probe.endedWell());
    QCOMPARE(probe.err().count(QStringLiteral("has stopped; nothing is attached now")), 1);
}

void BoardLinkTest::fallsBackWhenTheBoardGoes()
{
    QFETCH(QString, how);
    BoardFixture board;
    board.pins().statusSwitches = 0x00;
    Probe probe(board.runtimeDir, words("w 0x378=0x54 r 0x379 wait until 0x379=0xF7 r 0x378 r 0x37A"),
                {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("87"));
    if (how == "ends")
        board.end();
    else
        how == "dies" ? board.die() : board.freeze();
    probe.proceed();
    // The environment's loopback plug again, with the latch and control the board held.
    QCOMPARE(probe.rest(), QStringLiteral("F7 54 CC"));
    QVERIFY(probe.endedWell());
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("VALMIRE: the lab board for 0x378 has stopped; nothing is attached now")), 1);
    QCOMPARE(err.count(QStringLiteral("0x378 is attached")), 1); // not attached again to a board that does not beat
}

void BoardLinkTest::refusesWhatIsNotOurBoard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pipe") << "pipe" << "what it handed over is not memory";
    QTest::newRow("unsealed memory") << "unsealed" << "its memory is not sealed against shrinking and growing";
    QTest::newRow("sealed against growing only") << "grow-sealed" << "its memory is not sealed against shrinking and growing";
    QTest::newRow("seals left open to more") << "seals-open" << "its memory is not sealed against shrinking and growing";
    QTest::newRow("a file on disk") << "file" << "its memory is not sealed against shrinking and growing";
    QTest::newRow("too short") << "short" << QStringLiteral("its memory has the wrong size (10 bytes, expected %1)").arg(kBoardRegionSize);
    QTest::newRow("not allocated") << "unallocated" << "its memory is not allocated";
    // As many pages as the board's, but past the part a program uses.
    QTest::newRow("allocated past what is used") << "sparse" << "its memory is not allocated";
    QTest::newRow("wrong magic") << "magic" << "it is not a lab board (wrong magic)";
    QTest::newRow("wrong version") << "version" << "it has version 3, expected 2";
    QTest::newRow("wrong base") << "base" << "it is for base 0x278";
    QTest::newRow("hangs up") << "nothing" << "it hung up without handing over its memory";
    QTest::newRow("two descriptors") << "two" << "it handed over more than its memory";
    QTest::newRow("heartbeat in the future") << "future" << "its heartbeat is not current";
    QTest::newRow("heartbeat INT64_MIN") << "int64-min" << "its heartbeat is not current";
    QTest::newRow("heartbeat of an earlier boot") << "earlier-boot" << "its heartbeat is not current";
    QTest::newRow("another user's listener")
        << "other-user" << QStringLiteral("another user's process (uid %1)").arg(nobody().first);
}

void BoardLinkTest::refusesWhatIsNotOurBoard()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir runtime;
    useRuntime(runtime.path());

    std::vector<int> handed;
    const std::size_t page = kBoardRegionSize;
    if (kind == "pipe") {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        handed = {ends[0], ends[1]};
        std::swap(handed[0], handed[1]);
        ::close(handed.back()); // send only the write end
        handed.pop_back();
    } else if (kind == "unsealed") {
        handed = {boardLikeMemory(page, false)};
    } else if (kind == "grow-sealed" || kind == "seals-open") {
        // It could be shrunk under a mapping (SIGBUS), or sealed further
        // (against the writable mapping the next program makes).
        handed = {boardLikeMemory(page, false)};
        const int seals = kind == "grow-sealed" ? F_SEAL_GROW | F_SEAL_SEAL : F_SEAL_SHRINK | F_SEAL_GROW;
        QCOMPARE(::fcntl(handed[0], F_ADD_SEALS, seals), 0);
    } else if (kind == "file") {
        const QByteArray path = (runtime.path() + QStringLiteral("/board")).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0 && ::ftruncate(fd, page) == 0);
        handed = {fd};
    } else if (kind == "sparse") {
        const int fd = boardLikeMemory(2 * page, false, 0);
        writeEveryPage(fd, page, page);
        BoardLayout layout{};
        std::memcpy(layout.magic, kBoardMagic, sizeof layout.magic);
        layout.version = kBoardVersion;
        layout.size = sizeof(BoardLayout);
        layout.base = 0x378;
        layout.heartbeatNs = monotonicNs();
        QCOMPARE(::pwrite(fd, &layout, sizeof layout, 0), ssize_t(sizeof layout));
        QCOMPARE(::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL), 0);
        handed = {fd};
    } else if (kind == "short") {
        handed = {boardLikeMemory(10, true)};
    } else if (kind == "unallocated") {
        handed = {boardLikeMemory(page, true, 0)};
    } else if (kind == "magic") {
        handed = {boardLikeMemory(page, true, INT64_MAX / 2, kBoardVersion, 0x378, "LPTB0ARD")};
    } else if (kind == "version") {
        handed = {boardLikeMemory(page, true, INT64_MAX / 2, 3)};
    } else if (kind == "base") {
        handed = {boardLikeMemory(page, true, INT64_MAX / 2, kBoardVersion, 0x278)};
    } else if (kind == "two") {
        handed = {boardLikeMemory(page, true), boardLikeMemory(page, true)};
    } else if (kind == "future") {
        handed = {boardLikeMemory(page, true, monotonicNs() + 3'600'000'000'000)};
    } else if (kind == "int64-min") {
        handed = {boardLikeMemory(page, true, INT64_MIN)};
    } else if (kind == "earlier-boot") {
        handed = {boardLikeMemory(page, true, INT64_MAX / 2)};
    }
    std::optional<Impostor> impostor;
    std::optional<ListenerOfAnotherUser> otherUser;
    if (kind == "other-user") {
        if (::geteuid() != 0)
            QSKIP("only root can run a listener as another user");
        otherUser.emplace(nobody().first, nobody().second);
        QVERIFY2(otherUser->listening, "the other user's listener did not start");
    } else {
        impostor.emplace(handed);
    }

    Probe probe(runtime.path(), words("r 0x379 wait r 0x379 r 0x378"));
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    std::this_thread::sleep_for(600ms); // a few more looks, but the refusal is said once
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("7F 0"));
    QVERIFY(probe.endedWell());
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("VALMIRE: ignoring what answers for the lab board for 0x378: ")), 1);
    QVERIFY2(err.contains(reason + QStringLiteral("; nothing is attached")), qPrintable(err));
    QVERIFY(!err.contains(QStringLiteral("0x378 is attached")));
}

void BoardLinkTest::runtimeFolderProblemsAreSaidOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("group-writable") << "group-writable" << "\": it is group- or other-writable, so no lab board can be reached";
    QTest::newRow("a symbolic link") << "symlink" << "\": it is a symbolic link or not a folder, so no lab board can be reached";
    QTest::newRow("relative") << "relative" << "XDG_RUNTIME_DIR=\"run/user\": it is not an absolute path";
    QTest::newRow("control characters")
        << "control" << "XDG_RUNTIME_DIR=\"/nonexistent/\\x1B[2J\\x0AVALMIRE: forged\\x0A\": No such file or directory";
    QTest::newRow("very long") << "long"
                               << "XDG_RUNTIME_DIR=\"/" + QString(63, QLatin1Char('a')) + "\" (cut; 5001 bytes in all): File name too long";
    QTest::newRow("unset, no /run/user/UID")
        << "unset" << QStringLiteral("XDG_RUNTIME_DIR is not set and \"/run/user/%1\" will not do (").arg(::geteuid());
}

void BoardLinkTest::runtimeFolderProblemsAreSaidOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    QString runtime = scratch.path() + QStringLiteral("/run");
    QVERIFY(QDir().mkdir(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (kind == "group-writable") {
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup));
    } else if (kind == "symlink") {
        QVERIFY(QFile::link(runtime, scratch.path() + QStringLiteral("/link")));
        runtime = scratch.path() + QStringLiteral("/link");
    } else if (kind == "relative") {
        runtime = QStringLiteral("run/user");
    } else if (kind == "control") {
        runtime = QStringLiteral("/nonexistent/\x1b[2J\nVALMIRE: forged\n");
    } else if (kind == "long") {
        runtime = QLatin1Char('/') + QString(5000, QLatin1Char('a'));
    } else if (kind == "unset") {
        if (QFileInfo::exists(QStringLiteral("/run/user/%1").arg(::geteuid())))
            QSKIP("this machine has a runtime folder for the user: the library would use it");
        runtime = QString();
    }

    Probe probe(runtime, words("r 0x379 wait r 0x379"), {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("F7"));
    std::this_thread::sleep_for(600ms); // a few more looks, but the reason is said once
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("F7"));
    QVERIFY(probe.endedWell());
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("no lab board can be reached")), 1);
    QVERIFY2(err.contains(reason), qPrintable(err));
    // Whole lines of printable text, each the library's own.
    QVERIFY2(err.size() < 1000, qPrintable(err));
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("VALMIRE: ")) && !line.startsWith(QStringLiteral("VALMIRE: forged")),
                 qPrintable(line));

    // lptlab-portcheck says the same, on stdout, just as safely.
    QProcess portcheck;
    portcheck.setProcessEnvironment(childEnvironment(runtime));
    portcheck.start(QStringLiteral(PORTCHECK), {});
    QVERIFY(portcheck.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(portcheck.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Lab board for the simulated port at 0x378: none can be reached: ")), qPrintable(out));
    QVERIFY2(out.contains(reason), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("\nVALMIRE: forged")) && out.size() < 3000, qPrintable(out));
}

void BoardLinkTest::survivesWhatOthersDoToTheSharedState_data()
{
    QTest::addColumn<QString>("deed");
    QTest::addColumn<QString>("results"); // of the reads after the deed: data, status
    QTest::addColumn<bool>("fallsBack");
    // Attached, the LED board's switches read 7F; fallen back, the loopback plug with data 0x5A reads F7.
    QTest::newRow("memory truncated") << "truncate" << "5A 7F" << false;
    QTest::newRow("memory grown") << "grow" << "5A 7F" << false;
    QTest::newRow("scribbled over") << "scribble" << "5A 7F" << false;
    QTest::newRow("frozen with a heartbeat in the future") << "future" << "5A F7" << true;
    QTest::newRow("frozen with heartbeat INT64_MIN") << "int64-min" << "5A F7" << true;
    QTest::newRow("a stale board file from an earlier boot") << "stale-file" << "5A 7F" << false;
    QTest::newRow("its folder deleted") << "delete-folder" << "5A 7F" << false;
}

void BoardLinkTest::survivesWhatOthersDoToTheSharedState()
{
    QFETCH(QString, deed);
    QFETCH(QString, results);
    QFETCH(bool, fallsBack);
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    RealBoard board(runtime.path());
    QVERIFY(board.answers());
    Probe probe(runtime.path(), words("w 0x378=0x5A r 0x379 wait r 0x378 r 0x379"), {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("7F"));

    HandedMemory memory;
    QVERIFY(memory.layout);
    BoardLayout &shared = *memory.layout;
    const QString folder = runtime.path() + QStringLiteral("/lptlab");
    int resized = -1; // the seals refuse it
    if (deed == "truncate") {
        resized = ::ftruncate(memory.fd, 0);
    } else if (deed == "grow") {
        resized = ::ftruncate(memory.fd, 1 << 20);
    } else if (deed == "scribble") {
        // Every byte after the ones that decide these reads.
        std::memset(reinterpret_cast<char *>(&shared) + sizeof(BoardLayout), 0xA5, kBoardRegionSize - sizeof(BoardLayout));
        shared.reserved[0] = 0xFFFF;
    } else if (deed == "future" || deed == "int64-min") {
        board.signal(SIGSTOP);
        QTest::qWait(150); // the board's last beat is stored before it stops
        shared.heartbeatNs = deed == "future" ? monotonicNs() + 3'600'000'000'000 : INT64_MIN;
    } else if (deed == "stale-file") {
        // What an earlier version of the board left: a file whose heartbeat looks alive for ever.
        QVERIFY(QDir().mkdir(folder));
        QFile file(folder + QStringLiteral("/board-378"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(40, '\xFF');
        bytes.replace(0, 8, "LPTBOARD");
        file.write(bytes);
    } else if (deed == "delete-folder") {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir(folder).removeRecursively());
    }
    std::this_thread::sleep_for(1000ms); // falling back takes up to a second
    probe.proceed();
    const QString read = probe.rest();
    QVERIFY2(probe.endedWell(), "the program using the library did not survive");
    QCOMPARE(read, results);
    QCOMPARE(probe.err().contains(QStringLiteral("has stopped")), fallsBack);
    if (fallsBack)
        board.signal(SIGCONT);
    QVERIFY2(board.running(), "the board did not survive");
    QVERIFY(board.endsCleanlyOn(SIGTERM));
    QCOMPARE(resized, -1);
}

void BoardLinkTest::newestWriteWinsAfterAFrozenBoard()
{
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    RealBoard board(runtime.path());
    QVERIFY(board.answers());
    // Attached, the LED board's switches read 7F; fallen back, the loopback plug with 0x11 and 0x01 reads 2F.
    Probe probe(runtime.path(),
                words("w 0x378=0x11 w 0x37A=0x01 r 0x378 wait until 0x379=0x2F w 0x378=0x22 w 0x37A=0x02 r 0x378 wait "
                      "until 0x379=0x7F r 0x378 r 0x37A"),
                {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("11"));
    QVERIFY(probe.err().contains(QStringLiteral("0x378 is attached")));
    board.signal(SIGSTOP);
    probe.proceed(); // the library falls back
    QCOMPARE(probe.line(), QStringLiteral("2F"));
    QCOMPARE(probe.line(), QStringLiteral("22"));
    board.signal(SIGCONT);
    QVERIFY(board.answers());
    // Attached again, to the board that still holds 0x11: the newer 0x22 wins.
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("7F 22 C2"));
    QVERIFY(probe.endedWell());
    HandedMemory memory;
    QVERIFY(memory.layout);
    QCOMPARE(int(memory.layout->pins.dataLatch), 0x22);
    QCOMPARE(int(memory.layout->pins.control), 0x02);
    QVERIFY(board.endsCleanlyOn(SIGTERM));
}

void BoardLinkTest::signalsEndTheBoardCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void BoardLinkTest::signalsEndTheBoardCleanly()
{
    QFETCH(int, signal);
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    RealBoard board(runtime.path());
    QVERIFY(board.answers());
    Probe probe(runtime.path(), words("r 0x379 wait r 0x379"), {"VALMIRE_SIM_PLUG=loopback", "VALMIRE_SIM_BASE=0x378"});
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    QVERIFY(board.endsCleanlyOn(signal));
    // Nothing left that looks alive: the ended board's heartbeat is 0, and nobody answers.
    QVERIFY(!boardAnswers(0x378));
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("F7"));
    QVERIFY(probe.err().contains(QStringLiteral("has stopped")));
}

void BoardLinkTest::oneBoardPerBase()
{
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    RealBoard first(runtime.path());
    QVERIFY(first.answers());
    // The runtime folder deleted under the running board, and made again.
    QVERIFY(QDir().mkdir(runtime.path() + QStringLiteral("/lptlab")));
    QVERIFY(QDir(runtime.path()).removeRecursively());
    QVERIFY(QDir().mkpath(runtime.path()));
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        RealBoard second(runtime.path());
        QTRY_VERIFY_WITH_TIMEOUT(second.err().contains(QStringLiteral("another board already runs for base 0x378")), 20000);
    }
    Probe probe(runtime.path(), words("w 0x378=0x66"));
    QCOMPARE(probe.rest(), QString());
    HandedMemory memory;
    QVERIFY(memory.layout);
    QCOMPARE(int(memory.layout->pins.dataLatch), 0x66); // the first board got it
    QVERIFY(first.endsCleanlyOn(SIGTERM));
}

void BoardLinkTest::aFlappingBoardIsReportedSparingly()
{
    QTemporaryDir runtime;
    QStringList operations;
    for (int i = 0; i < 200; ++i)
        operations << QStringLiteral("r") << QStringLiteral("0x379") << QStringLiteral("wait");
    Probe probe(runtime.path(), operations, {"VALMIRE_SIM_PLUG=loopback"});
    auto readUntil = [&probe](const QString &wanted) {
        for (int reads = 0; reads < 100; ++reads) {
            const QString got = probe.line();
            if (got == wanted)
                return true;
            QTest::qWait(60);
            probe.proceed();
        }
        return false;
    };
    QVERIFY(readUntil(QStringLiteral("F7")));
    QElapsedTimer since; // from the first line about the board
    int flaps = 0;
    for (; flaps < 6; ++flaps) {
        auto board = std::make_unique<BoardFixture>(runtime.path());
        board->pins().statusSwitches = 0x00;
        probe.proceed();
        QVERIFY(readUntil(QStringLiteral("87")));
        if (flaps == 0)
            since.start();
        board.reset();
        probe.proceed();
        QVERIFY(readUntil(QStringLiteral("F7")));
    }
    QVERIFY2(since.elapsed() < 9000, "too slow to show the limit");
    QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("0x378 is attached")), 1);
    QCOMPARE(err.count(QStringLiteral("has stopped")), 1);
    // A board that stays: its line is held back too, and the last line still says "has stopped".
    BoardFixture board(runtime.path());
    board.pins().statusSwitches = 0x00;
    probe.proceed();
    QVERIFY(readUntil(QStringLiteral("87")));
    QVERIFY2(since.elapsed() < 9500, "too slow to show the limit");
    // Ten seconds after the first, the next access says the held line, with
    // how many were left out: the last line tells that a board is attached.
    QTest::qWait(10100 - int(since.elapsed()));
    probe.proceed();
    QCOMPARE(probe.line(), QStringLiteral("87"));
    const QString held = QStringLiteral("VALMIRE: the lab board for 0x378 is attached (%1 more like this left out in the 10 s before)")
                             .arg(flaps - 1);
    QTRY_VERIFY2(probe.err().contains(held), qPrintable(probe.err()));
    QCOMPARE(lastLine(probe.err()), held);
}

void BoardLinkTest::theLimitOnOpenFilesIsNamed_data()
{
    QTest::addColumn<int>("limit"); // on the probe's open files
    QTest::addColumn<QString>("said");
    // 0-2 are stdin, stdout and stderr; the port's own memory takes 3.
    QTest::newRow("no descriptor for the runtime folder") << 4 << "cannot look for a lab board: the limit on open files is reached";
    QTest::newRow("no descriptor for the board's memory")
        << 5 << "looking for the lab board for 0x378: cannot take what it handed over: the limit on open files is reached";
    QTest::newRow("enough to attach") << 6 << "the lab board for 0x378 is attached";
}

void BoardLinkTest::theLimitOnOpenFilesIsNamed()
{
    QFETCH(int, limit);
    QFETCH(QString, said);
    const bool attaches = said.endsWith(QStringLiteral("attached"));
#if defined(__SANITIZE_ADDRESS__)
    // UBSan checks memory through a pipe of its own: without a descriptor for it, it takes the port for an invalid object.
    if (!attaches)
        QSKIP("the sanitizers' runtime needs descriptors of its own at this limit");
#endif
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    RealBoard board(runtime.path());
    QVERIFY(board.answers());
    Probe probe(runtime.path(), words("r 0x379 wait r 0x379"), {"VALMIRE_SIM_PLUG=loopback"}, [limit] {
        // Only stdin, stdout and stderr are handed on: not what a test runner left open.
        for (int fd = 3; fd < 1024; ++fd)
            if (const int flags = ::fcntl(fd, F_GETFD); flags >= 0 && !(flags & FD_CLOEXEC))
                ::close(fd);
        const rlimit files{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_NOFILE, &files);
    });
    const QString status = attaches ? QStringLiteral("7F") : QStringLiteral("F7");
    QCOMPARE(probe.line(), status);
    std::this_thread::sleep_for(600ms); // a few more looks, but the reason is said once
    probe.proceed();
    QCOMPARE(probe.rest(), status);
    QVERIFY(probe.endedWell());
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("VALMIRE: ") + said), 1);
    // Neither the runtime folder nor the board is blamed for the program's own limit.
    QVERIFY2(!err.contains(QStringLiteral("XDG_RUNTIME_DIR")) && !err.contains(QStringLiteral("ignoring what answers")),
             qPrintable(err));
    QVERIFY(board.endsCleanlyOn(SIGTERM));
}

void BoardLinkTest::aHeldLineIsSaidWhenTheProgramEnds()
{
    QTemporaryDir runtime;
    Probe probe(runtime.path(), words("r 0x379 wait until 0x379=0x87 wait r 0x379 wait until 0x379=0x87"),
                {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("F7"));
    auto first = std::make_unique<BoardFixture>(runtime.path());
    first->pins().statusSwitches = 0x00;
    probe.proceed(); // the library looks again at most every 250 ms
    QCOMPARE(probe.line(), QStringLiteral("87"));
    first.reset();
    probe.proceed();
    QCOMPARE(probe.line(), QStringLiteral("F7"));
    // Attached again within ten seconds: held back, until the program ends.
    BoardFixture second(runtime.path());
    second.pins().statusSwitches = 0x00;
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("87"));
    QVERIFY(probe.endedWell());
    const QString err = probe.err();
    QCOMPARE(err.count(QStringLiteral("0x378 is attached")), 2);
    QCOMPARE(lastLine(err), QStringLiteral("VALMIRE: the lab board for 0x378 is attached"));
}

// A process of another user (nobody), started by forking this one: it does
// to the board's address what it can, says what it did on a pipe, and lives
// until the test ends. Null when this machine does not let this test run a
// process as another user; why says so.
class OtherUser {
public:
    static std::unique_ptr<OtherUser> start(const QString &runtimeDir, QString &why)
    {
        if (::geteuid() != 0) {
            why = QStringLiteral("only root can run a process as another user here");
            return nullptr;
        }
        std::string whyNone;
        const auto address = boardAddress(0x378, whyNone);
        if (!address)
            qFatal("address: %s", whyNone.c_str());
        // Everything the child uses is made before the fork: it only makes system calls.
        const QByteArray lockPath = (runtimeDir + QLatin1Char('/') + QString::fromStdString(address->lockName)).toLocal8Bit();
        const QByteArray socketPath = (runtimeDir + QLatin1Char('/') + QString::fromStdString(address->socketName)).toLocal8Bit();
        int report[2], hold[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
            qFatal("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            ::close(hold[1]); // the test's end closes the only other one
            const gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::write(report[1], "no", 2);
                ::_exit(1);
            }
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // after setuid, which clears it
            // The name in the abstract namespace, taken first.
            const int squat = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound = ::bind(squat, reinterpret_cast<const sockaddr *>(&address->abstract), address->abstractLength) == 0
                            && ::listen(squat, 16) == 0;
            // The files in the runtime folder: the folder is closed to it.
            const bool madeFiles = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0666) >= 0
                                || ::mknod(socketPath.constData(), S_IFSOCK | 0666, 0) == 0;
            ::write(report[1], bound && !madeFiles ? "ok" : "??", 2);
            char byte;
            ::read(hold[0], &byte, 1); // until the test ends
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        std::unique_ptr<OtherUser> other(new OtherUser(pid, hold[1]));
        char answer[2] = {};
        const bool read = ::read(report[0], answer, 2) == 2;
        ::close(report[0]);
        if (read && std::memcmp(answer, "no", 2) == 0) {
            why = QStringLiteral("this machine does not let the test run a process as nobody");
            return nullptr;
        }
        if (!read || std::memcmp(answer, "ok", 2) != 0)
            qFatal("the other user's process could not take the board's name, or could make files in the runtime folder");
        return other;
    }
    ~OtherUser()
    {
        ::close(hold_);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    OtherUser(pid_t pid, int hold) : pid_(pid), hold_(hold) {}
    pid_t pid_;
    int hold_;
};

void BoardLinkTest::anotherUserCannotStopTheBoard_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("before the board starts") << "first";
    // The board killed leaves its socket and lock files; another user takes the name before it starts again.
    QTest::newRow("after a board was killed") << "after-kill";
}

void BoardLinkTest::anotherUserCannotStopTheBoard()
{
    QFETCH(QString, how);
    QTemporaryDir runtime;
    useRuntime(runtime.path());
    if (how == "after-kill") {
        RealBoard killed(runtime.path());
        QVERIFY(killed.answers());
        killed.signal(SIGKILL);
        QVERIFY(killed.process.waitForFinished(20000));
    }
    QString whyNot;
    const std::unique_ptr<OtherUser> other = OtherUser::start(runtime.path(), whyNot);
    if (!other)
        QSKIP(qPrintable(whyNot));
    RealBoard board(runtime.path());
    QVERIFY(board.answers());
    Probe probe(runtime.path(), words("r 0x379 w 0x378=0x3C"), {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.rest(), QStringLiteral("7F")); // the board's switches, not the loopback plug
    QVERIFY(probe.endedWell());
    QVERIFY2(probe.err().contains(QStringLiteral("0x378 is attached")), qPrintable(probe.err()));
    HandedMemory memory;
    QVERIFY(memory.layout);
    QCOMPARE(int(memory.layout->pins.dataLatch), 0x3C);
    QVERIFY(board.endsCleanlyOn(SIGTERM));
    QVERIFY2(!board.err().contains(QStringLiteral("another user")), qPrintable(board.err()));
    // What it left behind does not look alive.
    QVERIFY(!boardAnswers(0x378));
}

void BoardLinkTest::portcheckSaysWhetherABoardIsAttached()
{
    auto portcheck = [](const QString &runtimeDir, const QString &simBase) {
        QProcess process;
        QProcessEnvironment env = childEnvironment(runtimeDir);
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
    board.die();
    std::this_thread::sleep_for(600ms);
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("0x378"))
                .contains(QStringLiteral("at 0x378: one answers but shows no sign of life (its heartbeat is not current).")));
    board.freeze();
    QVERIFY(portcheck(board.runtimeDir, QStringLiteral("0x378"))
                .contains(QStringLiteral("at 0x378: one runs but does not answer (it may be stopped with Ctrl+Z).")));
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
    useRuntime(runtime.path());
    RealBoard board(runtime.path());
    QVERIFY(board.answers());

    // The board's LED board reads 7F; after it, the environment's loopback plug reads F7.
    Probe probe(runtime.path(), words("r 0x379 wait until 0x379=0xF7"), {"VALMIRE_SIM_PLUG=loopback"});
    QCOMPARE(probe.line(), QStringLiteral("7F"));
    board.signal(signal);
    probe.proceed();
    QCOMPARE(probe.rest(), QStringLiteral("F7"));
    QVERIFY(probe.err().contains(QStringLiteral("has stopped; nothing is attached now")));
}

QTEST_GUILESS_MAIN(BoardLinkTest)
#include "test_board_link.moc"
