// Saves a logic trace as a value change dump (IEEE 1364 VCD): one 1-bit
// wire per signal pin named by its signal, time 0 at the start of the span
// saved, in the coarsest timescale that still gives every change a time of
// its own. Whatever the trace could not keep is said in the
// header's comment (changes lost, with where, and changes forgotten past
// its capacity, with until when), so a saved file never hides a gap; a span
// whose starting levels the trace does not hold is never written.
#pragma once

#include "logic_trace.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace logic {

// The coarsest step a VCD file counts time in.
constexpr int64_t kCoarsestVcdTickNs = 1'000'000'000;

// The timescale the span [fromNs, toNs] is saved in, in ns: the coarsest of
// 1, 10, 100 ns, 1 µs, ... 1 s no longer than the shortest gap between the
// span's start and its changes, so that each change has a time of its own
// (changes at the same instant keep sharing one) and no reader loses a change
// or their order. A time in the file is the step its change happened in.
int64_t vcdTickNs(const LogicTrace &trace, int64_t fromNs, int64_t toNs);

// Why the span [fromNs, toNs] cannot be saved (in English), or empty when it
// can: the trace must hold the pins' levels at fromNs.
std::string whyNotSavable(const LogicTrace &trace, int64_t fromNs, int64_t toNs);

// The span [fromNs, toNs] of the trace: the levels at fromNs, every change
// after it up to toNs, and a last time stamp at toNs, or a step after a change
// at toNs (so that every reader, including those that act on a change only
// when time moves on, sees the last change). Only for a savable span.
void writeVcd(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs);

// The whole trace, up to its end (when recording stopped or was last known
// to go on).
void writeVcd(std::ostream &out, const LogicTrace &trace);

// Writes a savable span into the file at path, as it is (a fresh file of
// one's own); false with the reason (English) when it cannot.
bool writeVcdFile(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot);

// Writes the span to a file, through a file of its own in the same folder
// renamed into place, so that a failure leaves whatever was at path as it
// was; false with the reason (English) when it cannot. Only a regular file
// (or a link to one) is replaced.
bool saveVcd(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot);

} // namespace logic
