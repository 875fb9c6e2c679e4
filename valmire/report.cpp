/*
 * Writes each warning to stderr as one line prefixed with "VALMIRE: ".
 */
#include "report.h"

#include <cstdio>

namespace valmire {

void warn(const std::string &line) { std::fprintf(stderr, "VALMIRE: %s\n", line.c_str()); }

} // namespace valmire
