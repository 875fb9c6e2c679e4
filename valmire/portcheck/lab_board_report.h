// One line for lptlab-portcheck: whether a lab board (lptlab-board) is
// attached to the simulated port at a base, and what is plugged into it.
#pragma once

#include <cstdint>
#include <string>

namespace valmire {

std::string describeLabBoard(uint16_t base);

} // namespace valmire
