/*
 * Runs a plugged-in part on its own thread. loop() takes in the ring about every millisecond under
 * the mutex. stop() ends and joins that thread, then takes in what is left. The mutex guards the
 * run, the ring and the panel reader shared with read() and catchUpNow().
 */
#include "plugged_part.h"

#include <chrono>

using namespace valmire;

void PluggedPart::start(SimulatedPlug plug, CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow,
                        const std::function<uint8_t()> &panelNow)
{
    stop();
    // Recording is switched on and fenced before levelsNow() is read, so writes after that read
    // reach the ring.
    ring.recording.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
        const std::lock_guard lock(mutex_);
        run_ = std::make_unique<PeripheralRun>(plug, ring, captureClockNs(), levelsNow());
        ring_ = &ring;
        panelNow_ = panelNow;
        stopping_ = false;
    }
    thread_ = std::thread([this] { loop(); });
}

void PluggedPart::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    const std::lock_guard lock(mutex_);
    if (run_)
        run_->catchUp(captureClockNs(), panelNow_ ? panelNow_() : 0); // what came before it was unplugged
    ring_ = nullptr;
}

void PluggedPart::catchUpNow()
{
    const std::lock_guard lock(mutex_);
    if (run_)
        run_->catchUp(captureClockNs(), panelNow_ ? panelNow_() : 0);
}

void PluggedPart::loop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Another process may clear the ring's flag: set it again, and say
        // that changes may be missing there.
        if (!ring_->recording.load(std::memory_order_relaxed)) {
            ring_->recording.store(1, std::memory_order_relaxed);
            // The lapse is reported to the part as missed at the present port time.
            run_->part().missed(run_->portTime(captureClockNs()), 0);
        }
        run_->catchUp(captureClockNs(), panelNow_ ? panelNow_() : 0);
        // wait_for releases the mutex while waiting, so read() and catchUpNow() get in between
        // passes; the notify in stop() ends the wait early.
        wake_.wait_for(lock, std::chrono::milliseconds(1));
    }
}
