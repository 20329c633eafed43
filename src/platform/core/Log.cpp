/*
 * Formats a printf-style entry into a string and hands it to Logging::write, checking the level
 * first so that disabled entries cost no formatting.
 */
#include "platform/core/Log.h"

#include "platform/core/Logging.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace core {

void logWrite(LogLevel level, const char* file, int line, const char* func, const char* format, ...)
{
    // Skip the formatting of entries nobody will see.
    if (!Logging::isEnabled(level))
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass with a null buffer only measures the length; it walks a copy because a va_list
    // can be walked only once.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    Logging::write(level, file, line, func, text);
}

} // namespace core
