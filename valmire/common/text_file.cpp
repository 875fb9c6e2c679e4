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

std::vector<std::filesystem::directory_entry> folderEntries(const std::filesystem::path &folder)
{
    // The range-for form would throw from its increment on an error.
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    return entries;
}

} // namespace valmire
