/*
 * Builds the one-line English report of a trace: the changes it keeps and loses, and, when it
 * forgot its oldest changes or ran out of memory, the span it still covers, measured from when
 * recording began.
 */
#include "trace_summary.h"

#include <cstdio>

namespace logic {

namespace {

// Six decimals keep microseconds visible: 1500000 ns gives "0.001500 s".
std::string seconds(int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f s", double(ns) / 1e9);
    return text;
}

} // namespace

std::string traceSummary(const LogicTrace &trace)
{
    // "at least" marks a loss count that is not exact.
    std::string text = std::to_string(trace.records().size()) + " changes kept, " + (trace.droppedExact() ? "" : "at least ")
                       + std::to_string(trace.dropped()) + " lost";
    if (trace.forgotten())
        text += "; the " + std::to_string(trace.forgotten()) + " oldest changes were forgotten (the trace keeps the newest "
                + std::to_string(trace.capacity()) + "): it holds the pins from " + seconds(trace.firstNs() - trace.begunNs())
                + " to " + seconds(trace.endNs() - trace.begunNs()) + " after recording began";
    if (trace.outOfMemory())
        text += "; memory ran out, so the trace stopped growing and every change after that is counted lost";
    return text;
}

} // namespace logic
