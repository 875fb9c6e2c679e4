// Saves a logic trace as a value change dump (IEEE 1364 VCD): timescale
// 1 ns, one 1-bit wire per signal pin named by its signal, time 0 at the
// start of the span saved. Changes lost on the way are listed in the
// header's comment, so a saved file never hides a gap.
#pragma once

#include "logic_trace.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace logic {

// The span [fromNs, toNs] of the trace: the levels at fromNs, every change
// after it up to toNs, and a last time stamp at toNs, or 1 ns after a change
// at toNs (so that every reader, including those that act on a change only
// when time moves on, sees the last change).
void writeVcd(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs);

// The whole trace, up to 1 ns after its last change.
void writeVcd(std::ostream &out, const LogicTrace &trace);

// Writes the span to a file; false with the reason (English) when it cannot.
bool saveVcd(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot);

} // namespace logic
