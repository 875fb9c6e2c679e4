// What a check run leaves for the criteria to judge: the pins' changes with
// their times, what the part showed and said, and how the program ran.
#pragma once

#include "board_layout.h"
#include "connector.h"
#include "machine_lateness.h"
#include "peripheral.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace check {

// A change of the pins: its time on the real clock and on the port's
// (port_clock.h: each write at least a microsecond after the one before,
// as on the lab PC's real port), and every signal pin's level after it.
struct PinSample {
    int64_t realNs;
    int64_t portNs;
    uint32_t levels; // bit (n - 1) = pin n, 1 = high
};

// How the untrusted program ran.
struct ProgramOutcome {
    bool started = false;
    std::string whyNotStarted; // Spanish
    bool exited = false;       // ended by itself or at our request
    int exitStatus = -1;       // when it exited normally
    int signal = 0;            // when a signal ended it
    bool stoppedAtLimit = false;
    bool stoppedByCheck = false; // the checker itself was interrupted
    int64_t ranNs = 0;
    std::string output; // stdout, the first kKeptOutput bytes
    uint64_t outputCut = 0;
    std::string errors; // stderr, as much
    uint64_t errorsCut = 0;
    int strayProcesses = 0; // still running after it ended: stopped
};

struct RunRecord {
    valmire::SimulatedPlug plug = valmire::SimulatedPlug::LedBoard;
    int64_t startNs = 0;       // the program started (real clock; port time too)
    // The program first used the port (its library reached the board), 0 if
    // it never did: the exercise's moments (a switch change's en_ms, a part
    // looked at en_ms) count from here, so that a program slow to start (an
    // interpreter, a sanitizer's runtime) is not judged for it.
    int64_t firstAccessNs = 0;
    int64_t endNs = 0;         // the run ended
    uint32_t startLevels = 0;  // the pins as the program started
    std::vector<PinSample> samples; // the changes from start to end, in order
    uint64_t lostChanges = 0;  // changes the trace lost during the run
    bool traceIncomplete = false; // lost, or the oldest forgotten past its capacity
    std::vector<int64_t> switchChangeNs; // when each of the exercise's switch changes was made
    valmire::PartFacts finalFacts;
    std::vector<valmire::Notice> notices;
    uint64_t noticesGiven = 0;
    uint64_t noticesDropped = 0; // the oldest, past what the part keeps
    // What the part showed at a moment (real clock), replayed from the samples.
    std::function<valmire::PartFacts(int64_t realNs)> factsAt;
    ProgramOutcome program;
    // How late the machine ran while the program did: what the timing criteria allow for.
    MachineLateness lateness;
    // The longest the check's board went without a sign of life: past the
    // time after which programs take a board that still listens for gone,
    // the program may have used its own port for a while, unseen.
    int64_t boardSilentNs = 0;
    bool boardMayHaveBeenLost() const { return boardSilentNs > valmire::kBoardFrozenAfterNs - kBoardClockGrainNs; }
    // The two sides read a coarse clock (board_layout.h): a silence this much shorter may already count.
    static constexpr int64_t kBoardClockGrainNs = 20'000'000;
    // The time limit was made longer by the time the machine ran nothing of
    // ours after the exercise's clock started (at most the limit again).
    int64_t limitExtendedNs = 0;

    // Where the exercise's moments count from: the first access, or the start.
    int64_t exerciseOriginNs() const { return firstAccessNs ? firstAccessNs : startNs; }
};

} // namespace check
