#include "trace_recorder.h"

#include <chrono>
#include <vector>

namespace logic {

namespace {

constexpr auto kDrainEvery = std::chrono::milliseconds(1);

// What one drain brought, in order: records, and losses where they fell.
struct Batch final : valmire::CaptureSink {
    struct Item {
        int64_t timeNs;
        uint32_t levels;
        uint64_t lost; // when not 0, a loss and not a record
    };
    std::vector<Item> items;
    void record(int64_t timeNs, uint32_t levels) override { items.push_back({timeNs, levels, 0}); }
    void lost(uint64_t records) override { items.push_back({0, 0, records}); }
};

} // namespace

void TraceRecorder::start(valmire::CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow)
{
    stop();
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
    reader_ = std::thread([this, reader]() mutable {
        while (running_.load(std::memory_order_relaxed)) {
            drainOnce(reader);
            std::this_thread::sleep_for(kDrainEvery);
        }
        ring_->recording.store(0, std::memory_order_relaxed);
        drainOnce(reader); // what came before the writers saw recording end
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

void TraceRecorder::drainOnce(valmire::CaptureReader &reader)
{
    Batch batch;
    reader.drain(batch, valmire::captureClockNs());
    if (batch.items.empty())
        return;
    const std::lock_guard lock(mutex_);
    for (const Batch::Item &item : batch.items) {
        if (item.lost)
            trace_.noteLost(item.lost);
        else
            trace_.append(item.timeNs, item.levels);
    }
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
