// A whole class at once: every submission in a folder built (C) and
// checked against one exercise, side by side, each check in a process of
// its own with a board of its own; each student's report in the reports'
// folder, and a summary table of every student and criterion beside them.
#pragma once

#include <cstdint>
#include <string>

namespace check {

struct ClassSetup {
    std::string self;         // this program, to run each check
    std::string exercisePath;
    int64_t timeLimitNs = 0;  // the exercise's
    std::string folder;       // the submissions
    std::string outFolder;    // the reports and the summary
    int jobs = 1;             // checks (and builds) at once
};

// Checks the class; 0 when every submission passed, 1 otherwise, 2 when the
// folders cannot be used (the reason, in Spanish on stdout and in English on stderr).
int checkClass(const ClassSetup &setup);

// The reports' folder when none is given: FOLDER-informes beside FOLDER.
std::string defaultReportsFolder(const std::string &folder);

} // namespace check
