// What a trace holds and what it could not keep, as the analyser shows it
// and a screen reader reads it: "1234 cambios, 0 perdidos."
#pragma once

#include "logic_trace.h"

#include <QString>

QString heldText(const logic::LogicTrace &trace);
