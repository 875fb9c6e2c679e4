// The students' submissions in a class folder: one file or one subfolder
// each, named after the entry. What each one is decides how it is run:
// C sources are built (every .c file of a subfolder together), a Python
// script runs with python3, an executable runs as it is, and anything
// else is reported and never run.
#pragma once

#include <string>
#include <vector>

namespace check {

enum class SubmissionKind { CSources, Python, Executable, Unrunnable };

struct Submission {
    std::string student;              // the entry's name in the folder
    SubmissionKind kind = SubmissionKind::Unrunnable;
    std::vector<std::string> files;   // absolute: the C sources, the script or the executable
    std::string whyUnrunnable;        // Spanish
};

// The submissions in folder, in name order; hidden entries and the folder
// named `skip` (the reports' own, when it is inside) are left out. Empty
// with whyNot (Spanish) when the folder cannot be read.
std::vector<Submission> findSubmissions(const std::string &folder, const std::string &skip, std::string &whyNot);

} // namespace check
