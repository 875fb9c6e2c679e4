// One thing an exercise asks of a program, judged from its run. Each kind
// (a sequence on the pins, a pulse's width, setup and hold, what the part
// shows, the part's notices, the answer to a switch, the exit status, the
// output) is a file of its own in this folder, made from its table in the
// exercise file by criterion_catalog.h.
#pragma once

#include "run_record.h"

#include <cstdint>
#include <string>

namespace check {

struct Verdict {
    bool passed = false;
    // What was measured against what was asked, in Spanish:
    // "D0-D7 = 0x03 durante 212 ms; se pedían 500 ms ± 10 %".
    std::string measured;
    // Where it failed, from the program's start (ns); -1 for nowhere in particular.
    int64_t atNs = -1;
    // Where the stretch that failed ends (a value held too long, a late
    // answer), from the program's start; -1 when it failed at atNs alone.
    int64_t untilNs = -1;
    // The most the machine's lateness was allowed for (criteria/lateness_allowance.h), and
    // whether the machine was too loaded to judge a time.
    int64_t latenessAllowedNs = 0;
    bool machineTooLoaded = false;
};

class Criterion {
public:
    virtual ~Criterion() = default;
    virtual Verdict judge(const RunRecord &run) const = 0;

    std::string kind;    // its tipo in the file
    std::string message; // what the student reads when it fails
    int line = 0;        // its table's line in the file
};

} // namespace check
