// The compiler's first error, as a student reads it: one line,
// "file.c:12:5: error: ...", with the class folder taken off the paths.
#pragma once

#include <string>

namespace check {

// From what the compiler said; empty when it named no error.
std::string firstCompilerError(const std::string &messages, const std::string &classFolder);

} // namespace check
