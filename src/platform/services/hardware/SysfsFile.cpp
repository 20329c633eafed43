/*
 * Helpers that read a sysfs attribute as trimmed text or as a whole integer, and write an integer
 * into an existing attribute. Each call opens and closes its own file.
 */
#include "platform/services/hardware/SysfsFile.h"

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace services {

namespace {

// Attribute files hold one value of a page at most.
constexpr std::size_t kMaxAttributeSize = 4096;

} // namespace

std::optional<std::string> readSysfsText(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return std::nullopt;
    // The buffer is one byte larger than the limit, so a file longer than 4096 bytes reads 4097
    // and is refused.
    char buffer[kMaxAttributeSize + 1];
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || count > kMaxAttributeSize)
        return std::nullopt;
    std::string text(buffer, count);
    // Kernel values end in a newline, so "Battery\n" becomes "Battery".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::optional<std::int64_t> readSysfsInteger(const std::string& path)
{
    const auto text = readSysfsText(path);
    if (!text || text->empty())
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be the number: a leading space, "+5", "12abc" or a value beyond 64 bits
    // gives nullopt.
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool writeSysfsInteger(const std::string& path, std::int64_t value)
{
    // Never creates the file: an attribute that is not there is not supported.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(value) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // A short write or a failing close both answer false.
    return ::close(fd) == 0 && written;
}

} // namespace services
