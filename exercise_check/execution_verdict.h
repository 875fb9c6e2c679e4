// How the program ran, judged before any criterion: it must have started,
// ended by itself within the time limit (unless the exercise stops it
// there), not crashed, left no process behind, and the board must have seen
// every change of the pins (otherwise nothing about them can be trusted).
// The limit is made longer by the time a stalled machine ran nothing of
// ours (run_record.h), and the verdict says so when that counted.
#pragma once

#include "criterion.h"
#include "exercise.h"

namespace check {

Verdict judgeExecution(const Exercise &exercise, const RunRecord &run);

// "SIGSEGV (Segmentation fault)".
std::string signalName(int signal);

} // namespace check
