#include "trace_recorder.h"

#include "peripheral_catalog.h"
#include "pin_levels.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <vector>

namespace logic {

namespace {

constexpr auto kDrainEvery = std::chrono::milliseconds(1);
// Past this many records waiting for the trace, the reader waits for the lock.
constexpr std::size_t kMaxWaiting = 1'000'000;

} // namespace

// What the drains brought since the trace last took them, in order: records,
// and losses where they fell. Kept from drain to drain, so that its memory is
// had once. Should memory run out, what it cannot hold is counted lost.
struct TraceRecorder::Batch final : valmire::CaptureSink {
    enum class Kind : uint8_t { Record, Lost, LostUncounted };
    struct Item {
        int64_t timeNs; // a record's time, or for a loss the number lost
        uint32_t levels;
        Kind kind;
    };
    std::vector<Item> items;
    uint64_t unheld = 0;   // changes no room was left for, counted lost after every item
    int64_t readByNs = 0;  // every record drained was written before this
    int64_t coveredNs = 0; // the ring was read up to its head as it was then

    // Adds an item that stands for `changes` changes.
    void add(const Item &item, uint64_t changes)
    {
        try {
            items.push_back(item);
        } catch (const std::bad_alloc &) {
            unheld += changes;
        }
    }
    void record(int64_t timeNs, uint32_t levels) override { add({timeNs, levels, Kind::Record}, 1); }
    void lost(uint64_t records) override { add({int64_t(records), 0, Kind::Lost}, records); }
    void lostUncounted() override { add({0, 0, Kind::LostUncounted}, 0); }
};

void TraceRecorder::start(valmire::CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow,
                          const std::function<Plugged()> &pluggedNow)
{
    stop();
    // A ring's worth of room, its pages touched now: had while the first
    // drains run, they would cost that many page faults then.
    Batch batch;
    try {
        batch.items.resize(valmire::CaptureRingLayout::kSlots);
    } catch (const std::bad_alloc &) {
        // It grows as it goes; what it cannot hold is counted lost.
    }
    batch.items.clear();
    // The opening levels are read after writers start recording, and timed
    // before: every record the ring brings is then newer than they are.
    valmire::CaptureReader reader(ring);
    levelsNow_ = levelsNow;
    pluggedNow_ = pluggedNow;
    const int64_t openingNs = valmire::captureClockNs();
    ring.recording.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
        const std::lock_guard lock(mutex_);
        part_.reset(); // what it followed before, if it ran before, went on unseen
        const uint32_t levels = levelsNow();
        followPart(openingNs, pluggedNow_ ? pluggedNow_() : Plugged{});
        if (!part_)
            trace_.append(openingNs, levels & ~valmire::kDataInputsFlag);
        trace_.coverUntil(openingNs);
    }
    ring_ = &ring;
    running_ = true;
    reader_ = std::thread([this, reader, batch = std::move(batch)]() mutable {
        while (running_.load(std::memory_order_relaxed)) {
            drainOnce(reader, batch, false);
            keepRecording(batch);
            std::this_thread::sleep_for(kDrainEvery);
        }
        if (!leaveRingRecording_.load(std::memory_order_relaxed))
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

// Another process may clear the flag writers look at: set it again, and
// since the writes made meanwhile went unrecorded, say so where it happened
// and take the pins' levels as they are now.
void TraceRecorder::keepRecording(Batch &batch)
{
    if (ring_->recording.load(std::memory_order_relaxed))
        return;
    // Timed before writers see the flag again, read after, as at the start.
    const int64_t nowNs = valmire::captureClockNs();
    ring_->recording.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    batch.lostUncounted();
    batch.record(nowNs, levelsNow_());
}

void TraceRecorder::drainOnce(valmire::CaptureReader &reader, Batch &batch, bool wait)
{
    const int64_t beforeNs = valmire::captureClockNs();
    reader.drain(batch, beforeNs);
    // Every record read was timed before now; any later is a scribble.
    batch.readByNs = valmire::captureClockNs();
    batch.coveredNs = beforeNs;
    // While the window reads the trace, the batch waits and the ring goes on
    // being drained: a long paint never makes the ring run over.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (wait || batch.items.size() > kMaxWaiting)
        lock.lock();
    else if (!lock.try_lock())
        return;
    if (part_) {
        for (const Batch::Item &item : batch.items) {
            switch (item.kind) {
            case Batch::Kind::Record:
                part_->record(trace_, item.timeNs, item.levels, batch.readByNs);
                break;
            case Batch::Kind::Lost:
                trace_.noteLost(uint64_t(item.timeNs));
                part_->missed(uint64_t(item.timeNs));
                break;
            case Batch::Kind::LostUncounted:
                trace_.noteLost(0, false);
                part_->missed(0);
                break;
            }
        }
        if (batch.unheld)
            part_->missed(batch.unheld);
    } else {
        // Nothing plugged in drives a pin: the records as they are.
        for (const Batch::Item &item : batch.items) {
            switch (item.kind) {
            case Batch::Kind::Record:
                trace_.append(item.timeNs, item.levels & ~valmire::kDataInputsFlag, batch.readByNs);
                break;
            case Batch::Kind::Lost:
                trace_.noteLost(uint64_t(item.timeNs));
                break;
            case Batch::Kind::LostUncounted:
                trace_.noteLost(0, false);
                break;
            }
        }
    }
    trace_.noteLost(batch.unheld);
    const int64_t coveredNs = wait ? batch.readByNs : batch.coveredNs;
    if (pluggedNow_) {
        const Plugged plugged = pluggedNow_();
        if (part_)
            part_->catchUp(trace_, coveredNs, plugged.panel);
        followPart(coveredNs, plugged);
    }
    trace_.coverUntil(coveredNs);
    batch.items.clear();
    batch.unheld = 0;
}

void TraceRecorder::followPart(int64_t nowNs, const Plugged &plugged)
{
    if (!valmire::drivesInputs(plugged.plug)) {
        part_.reset();
        return;
    }
    if (part_ && part_->plug() == plugged.plug)
        return;
    part_ = std::make_unique<TracedPart>(plugged.plug, nowNs, levelsNow_(), plugged.panel);
    trace_.append(trace_.empty() ? nowNs : std::max(nowNs, trace_.lastNs()), part_->levelsAtStart());
}

void TraceRecorder::take(int64_t timeNs, uint32_t levels)
{
    const std::lock_guard lock(mutex_);
    trace_.append(timeNs, levels);
}

void TraceRecorder::replace(const LogicTrace &trace)
{
    if (recording())
        return;
    const std::lock_guard lock(mutex_);
    trace_.clear();
    for (const TraceRecord &record : trace.records())
        trace_.append(record.timeNs, record.levels);
    trace_.coverUntil(trace.endNs());
}

void TraceRecorder::clear()
{
    const std::lock_guard lock(mutex_);
    trace_.clear();
}

} // namespace logic
