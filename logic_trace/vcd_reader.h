// Reads a value change dump of the port's pins, as vcd_writer.h saves one
// (lptlab-check saves the trace of a run so), back into a logic trace: the
// wires named as the trace's signals are taken, any other is left out. The
// file may come from another program, so nothing in it is trusted: its size
// and the number of changes are bounded, and a mistake gives a reason,
// never a crash.
#pragma once

#include "logic_trace.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace logic {

struct ReadTrace {
    std::unique_ptr<LogicTrace> trace;
    // The file's time 0 on the monotonic clock, when its header says it (as
    // this program's files do); the trace's times are on that clock then,
    // and from 0 otherwise.
    std::optional<int64_t> originNs;
    // The file's step: each change lies up to a step before its real time.
    int64_t tickNs = 1;
};

// The trace in the dump; nothing, with the reason in English, when it is
// not one this program can show.
std::optional<ReadTrace> readVcd(std::istream &in, std::string &whyNot, std::size_t capacity = LogicTrace::kDefaultCapacity);
std::optional<ReadTrace> readVcdFile(const std::string &path, std::string &whyNot,
                                     std::size_t capacity = LogicTrace::kDefaultCapacity);

} // namespace logic
