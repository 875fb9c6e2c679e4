// How the timing criteria allow for the machine running late (the lateness
// probe's record, machine_lateness.h), for a time a program makes with
// sleeps: a value's hold, a pulse's width, the answer to a switch.
//
// The rule, for a time asked A, within [least, most] by its tolerance:
// - Longer than most: the wake that ended it came late, by as much as the
//   machine was late then; it may be longer by the worst lateness seen
//   within its own span.
// - Shorter than least: only a program keeping a schedule (each wake at a
//   fixed moment) makes a time shorter when the wake that began it came
//   late, and then the time just before it came out longer by as much. It
//   may be shorter by the worst lateness seen in the span just before it,
//   but no more than that span was longer than asked: a program merely too
//   fast, every time short, gets nothing.
// - The allowance is at most A itself. A time that only more lateness than
//   that could excuse is not judged: the machine was too loaded, and the
//   criterion fails saying so (a check never passes on what it could not
//   judge).
// Never for the rules on the port's clock (setup and hold, a pulse's least
// width) nor for a part's own faults: those are about the port, not sleeps.
#pragma once

#include "run_record.h"

#include <cstdint>
#include <string>

namespace check {

// A span of the real clock (absolute ns).
struct RealSpan {
    int64_t fromNs;
    int64_t toNs;
};

struct TimeJudgement {
    bool passed = false;
    int64_t allowedNs = 0;  // the lateness allowed for it; 0 when it was within [least, most] by itself
    int64_t lateSeenNs = 0; // the lateness seen where it was looked for (0 when not needed)
    bool tooLoaded = false; // only lateness beyond the cap could have excused it
};

// A time measuredNs that must be at most mostNs (asked askedNs), made in `own`.
TimeJudgement judgeAtMost(const RunRecord &run, int64_t measuredNs, int64_t mostNs, int64_t askedNs, RealSpan own);
// A time measuredNs that must be at least leastNs (asked askedNs), after the
// time in `before`, which was beforeExcessNs longer than asked (0 or less: not longer, or not known).
TimeJudgement judgeAtLeast(const RunRecord &run, int64_t measuredNs, int64_t leastNs, int64_t askedNs, RealSpan before,
                           int64_t beforeExcessNs);

// What the report adds: " (el equipo fue con retraso: se toleran 140 ms más)",
// the too-loaded reason, or nothing.
std::string latenessNote(const TimeJudgement &judgement);

// Keeps in a verdict the most lateness allowed and whether the machine was too loaded.
struct Verdict;
void noteLateness(Verdict &verdict, const TimeJudgement &judgement);

} // namespace check
