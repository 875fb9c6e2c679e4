// The report of a check: how the program ran and each criterion passed or
// failed with what was measured against what was asked, in Spanish for the
// student, or as JSON for a teacher's scripts.
#pragma once

#include "criterion.h"
#include "exercise.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace check {

struct CriterionOutcome {
    int number;
    std::string kind;
    int line;
    std::string message;
    Verdict verdict;
};

struct CheckReport {
    std::string title;
    std::string exercisePath;
    std::vector<std::string> program;
    Verdict execution;
    std::vector<CriterionOutcome> criteria;
    std::string partShows; // what the part showed at the end, as a listener hears it
    bool passed = false;
    int passedCount = 0;
    int64_t startNs = 0; // the program's start on the monotonic clock, which the saved trace's times are on too
    int64_t machineLateNs = 0; // the worst lateness the machine ran with during the run
};

CheckReport judgeRun(const Exercise &exercise, const std::string &exercisePath, const std::vector<std::string> &program,
                     const RunRecord &run);
std::string reportText(const CheckReport &report);
QByteArray reportJson(const CheckReport &report);
// The report again from its JSON (as another process gave it), for the same
// text; nothing when it is not a report (the reason, in English, in whyNot).
std::optional<CheckReport> reportFromJson(const QByteArray &json, std::string &whyNot);

} // namespace check
