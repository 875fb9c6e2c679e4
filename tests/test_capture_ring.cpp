// The capture ring on its own: every record arrives once and in order from
// several writers at once, an overflow is counted, a writer that stops half
// way is counted lost after a while, and a ring that another process
// scribbles on cannot crash or hang the reader (seen from outside, in a child
// process). And the region that holds it: a board's is allocated whole, the
// region of a port without a board only where such a port touches it.
#include "board_region.h"
#include "capture_ring.h"

#include <QTest>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace valmire;

namespace {

// A ring in memory shared with child processes, as the board's is.
struct SharedRing {
    SharedRing()
    {
        void *memory = mmap(nullptr, sizeof(CaptureRingLayout), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            qFatal("mmap failed");
        ring = new (memory) CaptureRingLayout;
    }
    ~SharedRing() { munmap(ring, sizeof(CaptureRingLayout)); }
    CaptureRingLayout *ring;
};

struct Collected : CaptureSink {
    std::vector<std::pair<int64_t, uint32_t>> records;
    uint64_t lostRecords = 0;
    int uncounted = 0; // times the head went back
    void record(int64_t timeNs, uint32_t levels) override { records.emplace_back(timeNs, levels); }
    void lost(uint64_t count) override { lostRecords += count; }
    void lostUncounted() override { ++uncounted; }
};

constexpr int64_t kNow = 1'000'000'000;

} // namespace

class TestCaptureRing : public QObject {
    Q_OBJECT
private slots:
    void recordsArriveInOrder();
    void concurrentWritersLoseNothingUncounted();
    void overflowIsCounted();
    void aWriterStoppedHalfWayIsCountedLost();
    void aRecordScribbledOnIsCountedLost_data();
    void aRecordScribbledOnIsCountedLost();
    void aRecordAtATimeNoClockGaveIsCountedLost_data();
    void aRecordAtATimeNoClockGaveIsCountedLost();
    void aHeadMovedWhereNoWriterCouldTakeItIsUncounted_data();
    void aHeadMovedWhereNoWriterCouldTakeItIsUncounted();
    void scribblingCannotCrashOrHangTheReader();
    void regionsAllocateWhatTheirUseTouches_data();
    void regionsAllocateWhatTheirUseTouches();
};

void TestCaptureRing::recordsArriveInOrder()
{
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    for (uint32_t i = 0; i < 1000; ++i)
        captureRecord(*shared.ring, 100 + i, i);
    QCOMPARE(reader.drain(sink, kNow), uint64_t(1000));
    QCOMPARE(sink.records.size(), std::size_t(1000));
    for (uint32_t i = 0; i < 1000; ++i)
        QCOMPARE(sink.records[i], std::make_pair(int64_t(100 + i), i));
    QCOMPARE(sink.lostRecords, uint64_t(0));
    QCOMPARE(reader.drain(sink, kNow), uint64_t(0));
}

void TestCaptureRing::concurrentWritersLoseNothingUncounted()
{
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    constexpr uint32_t kWriters = 4, kEach = 300'000;
    std::atomic<int> running{kWriters};
    std::vector<std::thread> writers;
    for (uint32_t w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (uint32_t i = 0; i < kEach; ++i)
                captureRecord(*shared.ring, captureClockNs(), (w << 24) | i);
            --running;
        });
    while (running > 0)
        reader.drain(sink, captureClockNs());
    for (auto &writer : writers)
        writer.join();
    // A writer overtaken by a whole lap may leave its older stamp on the
    // newer record's slot: that one is waited for, then counted lost.
    int64_t later = captureClockNs();
    for (int i = 0; i < 1000 && sink.records.size() + sink.lostRecords < std::size_t(kWriters) * kEach; ++i)
        reader.drain(sink, later += CaptureReader::kStalledAfterNs);
    // Each writer's records in its own order, each once; the rest counted.
    std::vector<int64_t> nextOf(kWriters, 0);
    for (const auto &[time, levels] : sink.records) {
        const uint32_t w = levels >> 24, i = levels & 0xFFFFFF;
        QVERIFY(w < kWriters);
        QVERIFY2(int64_t(i) >= nextOf[w], "a writer's records out of order or twice");
        nextOf[w] = i + 1;
    }
    QCOMPARE(sink.records.size() + sink.lostRecords, std::size_t(kWriters) * kEach);
    qInfo("%zu records read, %llu lost", sink.records.size(), static_cast<unsigned long long>(sink.lostRecords));
}

void TestCaptureRing::overflowIsCounted()
{
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    constexpr uint64_t kSlots = CaptureRingLayout::kSlots;
    for (uint64_t i = 0; i < 3 * kSlots + 5; ++i)
        captureRecord(*shared.ring, int64_t(i), uint32_t(i));
    reader.drain(sink, kNow);
    QCOMPARE(sink.lostRecords, 2 * kSlots + 5);
    QCOMPARE(sink.records.size(), std::size_t(kSlots));
    QCOMPARE(sink.records.front().first, int64_t(2 * kSlots + 5)); // the newest ring's worth
    QCOMPARE(sink.records.back().first, int64_t(3 * kSlots + 4));
}

void TestCaptureRing::aWriterStoppedHalfWayIsCountedLost()
{
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    captureRecord(*shared.ring, 10, 1);
    // A writer takes its ticket and marks its slot, then is killed.
    const uint64_t ticket = shared.ring->head.fetch_add(1);
    shared.ring->cells[ticket].stamp.store(2 * ticket + 1);
    captureRecord(*shared.ring, 30, 3);
    reader.drain(sink, kNow);
    QCOMPARE(sink.records.size(), std::size_t(1)); // waits for it a while
    QCOMPARE(sink.lostRecords, uint64_t(0));
    reader.drain(sink, kNow + CaptureReader::kStalledAfterNs);
    QCOMPARE(sink.records.size(), std::size_t(2));
    QCOMPARE(sink.records.back(), std::make_pair(int64_t(30), uint32_t(3)));
    QCOMPARE(sink.lostRecords, uint64_t(1));
}

void TestCaptureRing::aRecordScribbledOnIsCountedLost_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("time") << 0;
    QTest::newRow("levels") << 1;
    QTest::newRow("stamp of a later lap") << 2;
}

void TestCaptureRing::aRecordScribbledOnIsCountedLost()
{
    QFETCH(int, field);
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    captureRecord(*shared.ring, 10, 1);
    captureRecord(*shared.ring, 20, 2);
    captureRecord(*shared.ring, 30, 3);
    CaptureSlot &middle = shared.ring->cells[1];
    if (field == 0)
        middle.timeNs.store(5);
    else if (field == 1)
        middle.levels.store(0x1FFFF);
    else
        middle.stamp.store(middle.stamp.load() + 2 * CaptureRingLayout::kSlots);
    reader.drain(sink, kNow);
    QCOMPARE(sink.records.size(), std::size_t(2));
    QCOMPARE(sink.records[1], std::make_pair(int64_t(30), uint32_t(3)));
    QCOMPARE(sink.lostRecords, uint64_t(1));
}

// Whole records, checksum and all, as another process can write them: a
// time before the clock began or far after the drain reaches no sink.
void TestCaptureRing::aRecordAtATimeNoClockGaveIsCountedLost_data()
{
    QTest::addColumn<int64_t>("timeNs");
    QTest::newRow("before the clock began") << int64_t(-5);
    QTest::newRow("the clock's far end") << std::numeric_limits<int64_t>::min();
    QTest::newRow("far after the drain") << kNow + 2 * CaptureReader::kLatestAfterNowNs;
    QTest::newRow("the other far end") << std::numeric_limits<int64_t>::max();
}

void TestCaptureRing::aRecordAtATimeNoClockGaveIsCountedLost()
{
    QFETCH(int64_t, timeNs);
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    captureRecord(*shared.ring, 10, 1);
    captureRecord(*shared.ring, timeNs, 2);
    captureRecord(*shared.ring, kNow + 5, 3); // a writer timing itself just after the drain did
    reader.drain(sink, kNow);
    QCOMPARE(sink.records.size(), std::size_t(2));
    QCOMPARE(sink.records[1], std::make_pair(kNow + 5, uint32_t(3)));
    QCOMPARE(sink.lostRecords, uint64_t(1));
}

// Moved back, or ahead by more than hours of writes: a count from it would
// be a number that says nothing.
void TestCaptureRing::aHeadMovedWhereNoWriterCouldTakeItIsUncounted_data()
{
    QTest::addColumn<uint64_t>("moveBy");
    QTest::newRow("back") << ~uint64_t{0} - 3;
    QTest::newRow("far ahead") << (uint64_t{1} << 61);
    QTest::newRow("ahead of hours of writes") << CaptureReader::kMostWritesBetweenDrains + 1;
}

void TestCaptureRing::aHeadMovedWhereNoWriterCouldTakeItIsUncounted()
{
    QFETCH(uint64_t, moveBy);
    SharedRing shared;
    CaptureReader reader(*shared.ring);
    Collected sink;
    captureRecord(*shared.ring, 10, 1);
    shared.ring->head.fetch_add(moveBy);
    captureRecord(*shared.ring, 20, 2);
    reader.drain(sink, kNow);
    QCOMPARE(sink.uncounted, 1);
    QCOMPARE(sink.lostRecords, uint64_t(0));
    QCOMPARE(sink.records.size(), std::size_t(2)); // both still whole
}

void TestCaptureRing::scribblingCannotCrashOrHangTheReader()
{
    SharedRing shared;
    // The reader in a child, draining while this process writes records and
    // scribbles random bytes over the whole ring; the child must end by itself.
    const pid_t reader = fork();
    QVERIFY(reader >= 0);
    if (reader == 0) {
        alarm(20); // a hang ends as SIGALRM, which the parent sees
        CaptureReader ringReader(*shared.ring);
        Collected sink;
        const int64_t until = captureClockNs() + 1'500'000'000;
        uint64_t drains = 0;
        while (captureClockNs() < until) {
            ringReader.drain(sink, captureClockNs());
            sink.records.clear();
            ++drains;
        }
        _exit(drains > 10 ? 0 : 3);
    }
    std::mt19937_64 random(12345);
    auto *bytes = reinterpret_cast<unsigned char *>(shared.ring);
    const int64_t until = captureClockNs() + 1'500'000'000;
    uint64_t round = 0;
    while (captureClockNs() < until) {
        for (int i = 0; i < 1000; ++i)
            captureRecord(*shared.ring, captureClockNs(), uint32_t(i));
        // Random bytes here and there, and now and then a random head.
        for (int i = 0; i < 2000; ++i)
            bytes[random() % sizeof(CaptureRingLayout)] = static_cast<unsigned char>(random());
        if (++round % 16 == 0)
            shared.ring->head.store(random());
        if (round % 64 == 0)
            shared.ring->head.store(~uint64_t{0} - 3);
    }
    int status = 0;
    QCOMPARE(waitpid(reader, &status, 0), reader);
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("the reader died of signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestCaptureRing)
void TestCaptureRing::regionsAllocateWhatTheirUseTouches_data()
{
    QTest::addColumn<int>("use");
    QTest::addColumn<qint64>("allocated");
    QTest::addColumn<bool>("handedOverAsABoard");
    QTest::newRow("a board's: all of it") << int(RegionUse::Board) << qint64(kBoardRegionSize) << true;
    QTest::newRow("a port alone: its layout and the ring's header")
        << int(RegionUse::PortAlone) << qint64(kBoardTraceOffset + 4096) << false;
}

void TestCaptureRing::regionsAllocateWhatTheirUseTouches()
{
    QFETCH(int, use);
    QFETCH(qint64, allocated);
    QFETCH(bool, handedOverAsABoard);
    std::string why;
    const int fd = createBoardRegion(0x378, RegionUse(use), why);
    QVERIFY2(fd >= 0, why.c_str());
    const auto allocatedNow = [fd] {
        struct stat info {};
        fstat(fd, &info);
        return qint64(info.st_blocks) * 512;
    };
    QCOMPARE(allocatedNow(), allocated);
    // What a port writes and reads with no board recording allocates nothing more.
    BoardLayout *layout = mapBoardRegion(fd);
    QVERIFY(layout);
    layout->pins.dataLatch.store(0x55);
    layout->lastWriteNs.store(1);
    QCOMPARE(boardTrace(*layout).recording.load(), 0u);
    QCOMPARE(allocatedNow(), allocated);
    // A port's own region could never pass for a board's.
    QCOMPARE(whyNotABoardRegion(fd).empty(), handedOverAsABoard);
    unmapBoardRegion(layout);
    close(fd);
}

#include "test_capture_ring.moc"
