// A mistake in an exercise file or on the command line: the line it is on
// (0 when none), in Spanish for the report and in English for stderr.
#pragma once

#include <string>

namespace check {

struct ExerciseError {
    int line = 0;
    std::string spanish;
    std::string english;
};

} // namespace check
