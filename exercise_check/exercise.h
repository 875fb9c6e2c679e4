// An exercise file: what a teacher asks of a program on the lab board, in
// TOML (read by toml++; the format is in lptlab-check(1)):
//   titulo, enunciado      the title and the statement, in Spanish
//   pieza                  what is plugged in: none, board, loopback, digit, digits, lcd, stepper, printer
//   tiempo_limite_s        how long the program may run
//   termina                whether it must end by itself (default true); if not, it is
//                          stopped at the limit, as with Ctrl+C, and that is no fault
//   [interruptores]        the switches as the program starts: BUSY = 0, D3 = 1, papel = "sin"
//   [[cambios]]            the switches changed later: en_ms = 1000, BUSY = 1
//   [[criterios]]          what is judged, each with its tipo and mensaje (criteria/)
#pragma once

#include "criterion.h"
#include "exercise_error.h"

#include "connector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace check {

// Switch levels: the status and data pins' switches in mask take the levels
// (status-bit and data-bit positions, 1 = high); the panel ones likewise.
struct SwitchSetting {
    int64_t atNs = 0; // from the program's first access to the port
    uint8_t statusMask = 0, statusLevels = 0;
    uint8_t dataMask = 0, dataLevels = 0;
    uint8_t panelMask = 0, panelLevels = 0;
    int line = 0;
};

struct Exercise {
    std::string title;
    std::string statement;
    valmire::SimulatedPlug plug = valmire::SimulatedPlug::LedBoard;
    std::string plugName;
    int64_t timeLimitNs = 0;
    bool mustEnd = true;
    SwitchSetting start;
    std::vector<SwitchSetting> changes; // in time order
    std::vector<std::unique_ptr<Criterion>> criteria;
};

// Reads the exercise at path; throws ExerciseError naming the line of a mistake.
Exercise readExercise(const std::string &path);
// The same from text (name: how messages call the file).
Exercise parseExercise(const std::string &text, const std::string &name);

} // namespace check
