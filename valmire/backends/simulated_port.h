// A parallel port that exists only in memory and behaves like a real SPP
// port, so that the exercise can be done on a PC without one. Its BIOS data
// area records it as LPT1 and nothing else. While the lab board program runs
// for its base, the pins (and the data latch) are the board's; otherwise the
// port's own, with the plug the environment names. Any number of threads may
// use it at once.
#pragma once

#include "board_attachment.h"
#include "connector.h"
#include "peripheral.h"
#include "port_backend.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace valmire {

class PeripheralRun;

class SimulatedPort final : public PortBackend {
public:
    SimulatedPort(uint16_t base, SimulatedPlug plug);
    ~SimulatedPort() override;

    uint8_t readRegister(uint16_t address) override;
    void writeRegister(uint16_t address, uint8_t value) override;
    uint16_t biosWord(uint32_t physical) const override;
    std::string describe() const override;

private:
    // Which register an address names, if any.
    bool isRegister(uint16_t address, uint16_t offset) const;
    // The pins as a read sees them now: with what a part on the board
    // drives, caught up with every write made before.
    ConnectorState pinsForRead(BoardLayout &state, int64_t coarseNowNs);
    // The part's answer while it stays steady, for reads that need neither
    // the lock nor the clock: valid while the ring's head, the plug and the
    // panel are those it was taken with, from steadyFromNs on. A sequence
    // count tells a reader when it is being rewritten.
    struct SteadyAnswer {
        std::atomic<uint32_t> sequence{0};
        std::atomic<uint64_t> head{0};
        std::atomic<int64_t> steadyFromNs{INT64_MAX};
        std::atomic<uint32_t> mask{0};
        std::atomic<uint32_t> levels{0};
        std::atomic<uint8_t> plug{0};
        std::atomic<uint8_t> panel{0};
    };
    bool steadyAnswer(const ConnectorState &pins, uint64_t head, int64_t coarseNowNs, PinDrive &drive) const;
    void keepSteadyAnswer(const ConnectorState &pins, uint64_t head, const PinDrive &drive, int64_t steadyFromNs);
    // After a write: keeps this program's view of a part within reach of
    // the ring's head, so that it never loses what it must answer from.
    void keepUp(BoardLayout &state);
    // Before a write: starts this program's view of a part that answers
    // reads, so that it sees every write the program makes.
    void startPart(BoardLayout &state);
    PeripheralRun *runFor(BoardLayout &state, SimulatedPlug plug, int64_t realNowNs);

    uint16_t base_;
    SimulatedPlug plug_;
    BoardAttachment board_; // the pins: the board's, or the port's own
    // The part the board has plugged in, as this program sees it; only for
    // parts that drive input pins. Under partMutex_.
    std::mutex partMutex_;
    std::unique_ptr<PeripheralRun> part_;
    std::atomic<bool> hasPart_{false};
    std::atomic<uint64_t> partReadUpTo_{0}; // the ring's ticket part_ has read up to
    SteadyAnswer steady_;
};

} // namespace valmire
