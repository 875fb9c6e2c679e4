/*
 * Reads a whole file through its stream buffer into one string, empty when nothing could be read.
 */
#include "text_file.h"

#include <fstream>
#include <sstream>

namespace valmire {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace valmire
