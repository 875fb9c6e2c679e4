// Which criterion each tipo makes. A new kind is a file of its own in this
// folder and a line in criterion_catalog.cpp.
#pragma once

#include "connector.h"
#include "criterion.h"
#include "pin_set.h"
#include "table_reader.h"

#include <memory>
#include <optional>
#include <string>

namespace check {

// What a criterion may refer to elsewhere in the exercise.
struct CriterionContext {
    valmire::SimulatedPlug plug;
    std::size_t switchChanges; // how many [[cambios]] the exercise makes
};

// The criterion a table describes (its tipo, mensaje and the kind's own
// keys); throws ExerciseError naming the line of a mistake.
std::unique_ptr<Criterion> makeCriterion(TableReader &table, const CriterionContext &context);

// The one pin a key names (or fallback when the key is absent), or an ExerciseError.
PinSet singlePin(TableReader &table, const std::string &key, const std::optional<std::string> &fallback = std::nullopt);

// The makers, one per file.
std::unique_ptr<Criterion> makePinSequence(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makePulseWidth(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makeSetupHold(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makePartShows(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makePartNotices(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makeSwitchAnswer(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makeExitStatus(TableReader &table, const CriterionContext &context);
std::unique_ptr<Criterion> makeProgramOutput(TableReader &table, const CriterionContext &context);

} // namespace check
