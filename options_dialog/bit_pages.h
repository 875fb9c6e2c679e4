// What the control and status pages show of a register value.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The state of each control-bit box 0-5 after filling from `control`: the
// fill walks the value bit by bit from bit 0 and stops at bit 5 or as soon
// as nothing is left, so the boxes it does not reach are nullopt (they keep
// whatever they showed).
std::array<std::optional<bool>, 6> controlBoxStates(int16_t control);

// The value in binary, most significant digit first, no leading zeros and no
// padding; empty for 0 and for negative values.
QString BinaryText(int16_t status);
