// Which part each plug makes. A new part is a file of its own and a line here.
#pragma once

#include "connector.h"
#include "peripheral.h"

#include <memory>

namespace valmire {

// The part for a plug. Nothing, the LED board and the loopback plug are
// wired by the connector itself: for them, a part that shows nothing.
std::unique_ptr<Peripheral> makePeripheral(SimulatedPlug plug);

// Whether the part drives input pins, so that a program's reads need it.
bool drivesInputs(SimulatedPlug plug);

} // namespace valmire
