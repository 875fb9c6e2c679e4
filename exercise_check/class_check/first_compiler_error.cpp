#include "first_compiler_error.h"

#include <cstdlib>
#include <sstream>

namespace check {

namespace {

bool has(const std::string &line, const char *what) { return line.find(what) != std::string::npos; }

} // namespace

std::string firstCompilerError(const std::string &messages, const std::string &classFolder)
{
    // The compiler's errors first; the linker's (a function never defined) only if there are none.
    std::string compiling, linking;
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (compiling.empty() && (has(line, ": error: ") || has(line, ": fatal error: ")) && !line.starts_with("collect2:"))
            compiling = line;
        else if (linking.empty() && (has(line, "undefined reference") || has(line, "multiple definition")))
            linking = line;
    }
    std::string error = !compiling.empty() ? compiling : linking;
    // The paths as the student knows them: within the class folder.
    char *absolute = ::realpath(classFolder.c_str(), nullptr);
    if (absolute) {
        const std::string prefix = std::string(absolute) + "/";
        std::free(absolute);
        for (std::size_t at; (at = error.find(prefix)) != std::string::npos;)
            error.erase(at, prefix.size());
    }
    return error.size() > 300 ? error.substr(0, 300) + "…" : error;
}

} // namespace check
