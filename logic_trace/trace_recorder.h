// Records a logic trace from a board's capture ring: a thread of its own
// drains the ring every millisecond (a ring holds a few milliseconds of the
// fastest writes) into the trace, which the window and the VCD writer read
// under a lock; while they hold it, what is drained waits. Writers never
// wait for it.
//
// While a part that drives input pins is plugged in (an LCD, a printer),
// the records come without what it drives: a copy of the part follows them
// (traced_part.h) and the trace shows its drive at every record and its
// changes in between, at their times.
#pragma once

#include "capture_ring.h"
#include "connector.h"
#include "logic_trace.h"
#include "traced_part.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace logic {

class TraceRecorder {
public:
    TraceRecorder() = default;
    ~TraceRecorder() { stop(); }
    TraceRecorder(const TraceRecorder &) = delete;
    TraceRecorder &operator=(const TraceRecorder &) = delete;

    // Records what the ring brings from now on, the trace opening with the
    // levels levelsNow() gives, read once writers record. A trace already
    // recorded is kept and goes on. Should another process clear the ring's
    // recording flag, the recorder sets it again, notes that changes may be
    // missing there, and takes the levels from levelsNow() again.
    // levelsNow gives the levels as a capture record holds them
    // (valmire::capturedLevelWord). pluggedNow, if given, says what is
    // plugged in and the part's own switches, looked at once per drain.
    struct Plugged {
        valmire::SimulatedPlug plug = valmire::SimulatedPlug::None;
        uint8_t panel = 0;
    };
    void start(valmire::CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow,
               const std::function<Plugged()> &pluggedNow = {});
    // Stops reading, after taking in what the ring holds.
    void stop();
    // Whether writers go on recording into the ring once this recorder
    // stops (something else on the board reads it too).
    void leaveRingRecording(bool leave) { leaveRingRecording_.store(leave, std::memory_order_relaxed); }
    bool recording() const { return ring_ != nullptr; }

    // Runs f(const LogicTrace &) with the reading thread kept out meanwhile.
    template <class F> auto read(F &&f) const
    {
        const std::lock_guard lock(mutex_);
        return f(static_cast<const LogicTrace &>(trace_));
    }
    void clear();
    // Holds a copy of trace in place of what was recorded (a run recorded
    // elsewhere, read back from its file); only while not recording.
    void replace(const LogicTrace &trace);
    // Adds a record of this process's own, as if it came through the ring.
    void take(int64_t timeNs, uint32_t levels);

private:
    struct Batch;
    void drainOnce(valmire::CaptureReader &reader, Batch &batch, bool wait);

    void keepRecording(Batch &batch);
    // Follows the part plugged in as of nowNs: a copy starts (or changes)
    // with the plug, and goes when what is plugged in drives nothing.
    void followPart(int64_t nowNs, const Plugged &plugged);

    LogicTrace trace_;
    mutable std::mutex mutex_;
    valmire::CaptureRingLayout *ring_ = nullptr;
    std::function<uint32_t()> levelsNow_;
    std::function<Plugged()> pluggedNow_;
    std::unique_ptr<TracedPart> part_; // under mutex_
    std::thread reader_;
    std::atomic<bool> running_{false};
    std::atomic<bool> leaveRingRecording_{false};
};

} // namespace logic
