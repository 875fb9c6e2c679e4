// The seventeen signal pins a logic trace shows, in connector order, each with
// its name as printed on the connector and the name its wire takes in a VCD
// file (letters, digits and '_' only, a leading 'n' for an active-low signal,
// which every VCD reader takes as it is).
#pragma once

#include "pin_levels.h"

#include <array>

namespace logic {

struct TraceSignal {
    int pin;
    const char *name;    // as on the connector: "/STROBE"
    const char *vcdName; // "nSTROBE"
};

inline constexpr std::array<TraceSignal, valmire::kSignalPins> kTraceSignals{{
    {1, "/STROBE", "nSTROBE"},
    {2, "D0", "D0"},
    {3, "D1", "D1"},
    {4, "D2", "D2"},
    {5, "D3", "D3"},
    {6, "D4", "D4"},
    {7, "D5", "D5"},
    {8, "D6", "D6"},
    {9, "D7", "D7"},
    {10, "/ACK", "nACK"},
    {11, "BUSY", "BUSY"},
    {12, "PE", "PE"},
    {13, "SELECT", "SELECT"},
    {14, "/AUTOFD", "nAUTOFD"},
    {15, "/ERROR", "nERROR"},
    {16, "/INIT", "nINIT"},
    {17, "/SELECT IN", "nSELECT_IN"},
}};

} // namespace logic
