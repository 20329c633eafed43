/*
 * Reads a file whole, in binary mode, so no line endings are translated.
 */
#include "support/ReadFile.h"

#include <fstream>
#include <sstream>

namespace test {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test
