// The 25 pins of the PC's parallel-port socket: number, signal name, and
// where its level comes from. The bits are the port's own (port_bits.h),
// so every inversion is the library's and is stated there once.
#pragma once

#include "connector.h"
#include "port_bits.h"

#include <array>
#include <cstdint>

enum class PinRole { Control, Data, Status, Ground };

struct PinInfo {
    int number;
    const char *signal;
    PinRole role;
    uint8_t bit; // in the pin-level byte of its role (data pins: D0 = 0x01)
};

namespace pins {
using namespace valmire;
inline constexpr std::array<PinInfo, 25> kAll{{
    {1, "/STROBE", PinRole::Control, control::kStrobe},
    {2, "D0", PinRole::Data, 0x01},
    {3, "D1", PinRole::Data, 0x02},
    {4, "D2", PinRole::Data, 0x04},
    {5, "D3", PinRole::Data, 0x08},
    {6, "D4", PinRole::Data, 0x10},
    {7, "D5", PinRole::Data, 0x20},
    {8, "D6", PinRole::Data, 0x40},
    {9, "D7", PinRole::Data, 0x80},
    {10, "/ACK", PinRole::Status, status::kAck},
    {11, "BUSY", PinRole::Status, status::kBusy},
    {12, "PE", PinRole::Status, status::kPaperEnd},
    {13, "SELECT", PinRole::Status, status::kSelect},
    {14, "/AUTOFD", PinRole::Control, control::kAutoFeed},
    {15, "/ERROR", PinRole::Status, status::kError},
    {16, "/INIT", PinRole::Control, control::kInit},
    {17, "/SELECT IN", PinRole::Control, control::kSelectIn},
    {18, "GND", PinRole::Ground, 0},
    {19, "GND", PinRole::Ground, 0},
    {20, "GND", PinRole::Ground, 0},
    {21, "GND", PinRole::Ground, 0},
    {22, "GND", PinRole::Ground, 0},
    {23, "GND", PinRole::Ground, 0},
    {24, "GND", PinRole::Ground, 0},
    {25, "GND", PinRole::Ground, 0},
}};

constexpr const PinInfo &byNumber(int number) { return kAll[static_cast<std::size_t>(number - 1)]; }

// The four control outputs and the five status inputs, in pin order.
inline constexpr int kControlPins[] = {1, 14, 16, 17};
inline constexpr int kStatusPins[] = {10, 11, 12, 13, 15};

// Whether the pin is high for this state of the port and connector.
inline bool isHigh(const PinInfo &pin, const ConnectorState &state)
{
    switch (pin.role) {
    case PinRole::Control:
        return controlToPins(state.control) & pin.bit;
    case PinRole::Data:
        return dataPinLevels(state) & pin.bit;
    case PinRole::Status:
        return statusPinLevels(state) & pin.bit;
    case PinRole::Ground:
        break;
    }
    return false;
}
} // namespace pins
