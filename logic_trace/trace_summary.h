// What a trace holds and what it could not keep, in one English line for
// stderr: "1234 changes kept, 0 lost".
#pragma once

#include "logic_trace.h"

#include <string>

namespace logic {

std::string traceSummary(const LogicTrace &trace);

} // namespace logic
