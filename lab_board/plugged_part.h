// The part plugged into the board's connector, run on a thread of its own
// that takes in the capture ring every millisecond (a ring holds a few
// milliseconds of the fastest writes), so that the part sees every change
// however slowly the window draws. The window reads it under a lock.
// While a part is plugged in, writers record into the ring whether or not
// the logic trace is on.
#pragma once

#include "peripheral_run.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class PluggedPart {
public:
    PluggedPart() = default;
    ~PluggedPart() { stop(); }
    PluggedPart(const PluggedPart &) = delete;
    PluggedPart &operator=(const PluggedPart &) = delete;

    // Runs the part for plug from the ring's present head, the output pins
    // starting at levelsNow() (read once writers record).
    // panelNow() reads the part's own switches on the board as it catches up.
    void start(valmire::SimulatedPlug plug, valmire::CaptureRingLayout &ring, const std::function<uint32_t()> &levelsNow,
               const std::function<uint8_t()> &panelNow);
    void stop();
    bool running() const { return ring_ != nullptr; }
    // Whether there is a part to read: running, or stopped and kept as it was last.
    bool has() const { return run_ != nullptr; }
    void forget() { stop(); run_.reset(); }
    // Takes in at once what the ring holds (before a last look at the part).
    void catchUpNow();

    // Runs f(const valmire::PeripheralRun &) with the thread kept out meanwhile;
    // only while has().
    template <class F> auto read(F &&f) const
    {
        const std::lock_guard lock(mutex_);
        return f(static_cast<const valmire::PeripheralRun &>(*run_));
    }

private:
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    valmire::CaptureRingLayout *ring_ = nullptr;
    std::function<uint8_t()> panelNow_;
    std::unique_ptr<valmire::PeripheralRun> run_;
    std::thread thread_;
};
