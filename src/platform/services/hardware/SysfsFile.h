#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace services {

// Reading and writing the small one-value files of the kernel's /sys tree.

// The file's text without its trailing white space; nullopt when it cannot
// be read (missing, no permission) or is implausibly long for such a file.
std::optional<std::string> readSysfsText(const std::string& path);
// The file's text as a whole decimal integer; nullopt otherwise.
std::optional<std::int64_t> readSysfsInteger(const std::string& path);
// Writes the value; false when the file is missing or not writable.
bool writeSysfsInteger(const std::string& path, std::int64_t value);

} // namespace services
