// One check: a board of its own (in this process, on a runtime folder of
// its own, so that checks run side by side and beside a student's board),
// the exercise's part plugged in and its switches set, the trace recorded,
// the program run within the time limit, the switches changed on time;
// then what the criteria judge.
#pragma once

#include "exercise.h"
#include "run_record.h"

#include <string>
#include <vector>

namespace check {

struct CheckSetup {
    std::vector<std::string> program; // the command and its arguments
    std::string vcdPath;              // where to save the trace, or empty
};

// Runs the check; throws ExerciseError (line 0) when the board cannot be set up
// or the trace cannot be saved. interrupted: set by a signal to stop early.
RunRecord runCheck(const Exercise &exercise, const CheckSetup &setup, const volatile int &interrupted);

} // namespace check
