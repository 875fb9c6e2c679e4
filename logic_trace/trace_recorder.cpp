#include "trace_recorder.h"

#include <chrono>
#include <vector>

namespace logic {

namespace {

constexpr auto kDrainEvery = std::chrono::milliseconds(1);
// Past this many records waiting for the trace, the reader waits for the lock.
constexpr std::size_t kMaxWaiting = 1'000'000;

} // namespace

// What the drains brought since the trace last took them, in order: records,
// and losses where they fell. Kept from drain to drain, so that its memory is
// had once.
struct TraceRecorder::Batch final : valmire::CaptureSink {
    struct Item {
        int64_t timeNs;
        uint32_t levels;
        uint64_t lost; // when not 0, a loss and not a record
    };
    std::vector<Item> items;
    void record(int64_t timeNs, uint32_t levels) override { items.push_back({timeNs, levels, 0}); }
    void lost(uint64_t records) override { items.push_back({0, 0, records}); }
};

void TraceRecorder::start(valmire::CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow)
{
    stop();
    // A ring's worth of room, its pages touched now: had while the first
    // drains run, they would cost that many page faults then.
    Batch batch;
    batch.items.resize(valmire::CaptureRingLayout::kSlots);
    batch.items.clear();
    // The opening levels are read after writers start recording, and timed
    // before: every record the ring brings is then newer than they are.
    valmire::CaptureReader reader(ring);
    const int64_t openingNs = valmire::captureClockNs();
    ring.recording.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
        const std::lock_guard lock(mutex_);
        trace_.append(openingNs, levelsNow());
    }
    ring_ = &ring;
    running_ = true;
    reader_ = std::thread([this, reader, batch = std::move(batch)]() mutable {
        while (running_.load(std::memory_order_relaxed)) {
            drainOnce(reader, batch, false);
            std::this_thread::sleep_for(kDrainEvery);
        }
        ring_->recording.store(0, std::memory_order_relaxed);
        drainOnce(reader, batch, true); // what came before the writers saw recording end
    });
}

void TraceRecorder::stop()
{
    if (!reader_.joinable())
        return;
    running_ = false;
    reader_.join();
    ring_ = nullptr;
}

void TraceRecorder::drainOnce(valmire::CaptureReader &reader, Batch &batch, bool wait)
{
    reader.drain(batch, valmire::captureClockNs());
    if (batch.items.empty())
        return;
    // While the window reads the trace, the batch waits and the ring goes on
    // being drained: a long paint never makes the ring run over.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (wait || batch.items.size() > kMaxWaiting)
        lock.lock();
    else if (!lock.try_lock())
        return;
    for (const Batch::Item &item : batch.items) {
        if (item.lost)
            trace_.noteLost(item.lost);
        else
            trace_.append(item.timeNs, item.levels);
    }
    batch.items.clear();
}

void TraceRecorder::take(int64_t timeNs, uint32_t levels)
{
    const std::lock_guard lock(mutex_);
    trace_.append(timeNs, levels);
}

void TraceRecorder::clear()
{
    const std::lock_guard lock(mutex_);
    trace_.clear();
}

} // namespace logic
