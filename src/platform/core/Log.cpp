#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <spdlog/spdlog.h>
#include <string>
#include <vector>

namespace core {

namespace {
spdlog::level::level_enum toSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Critical: return spdlog::level::critical;
    }
    return spdlog::level::info;
}
}

void logWrite(LogLevel level, const char* file, int line, const char* func, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    spdlog::default_logger_raw()->log(spdlog::source_loc { file, line, func }, toSpd(level), "{}", text);
}

} // namespace core
