#pragma once

// Leveled logging with the source file, function and line of each entry.
// printf-style formats keep spdlog out of headers:
//   SK_LOG_ERROR("%s ,,%d", __func__, type);
// Where the entries go is set up with core::Logging (Logging.h).

namespace core {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Critical, Off };

void logWrite(LogLevel level, const char* file, int line, const char* func, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace core

#define SK_LOG(level, ...) ::core::logWrite(level, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define SK_LOG_TRACE(...) SK_LOG(::core::LogLevel::Trace, __VA_ARGS__)
#define SK_LOG_DEBUG(...) SK_LOG(::core::LogLevel::Debug, __VA_ARGS__)
#define SK_LOG_INFO(...) SK_LOG(::core::LogLevel::Info, __VA_ARGS__)
#define SK_LOG_WARN(...) SK_LOG(::core::LogLevel::Warn, __VA_ARGS__)
#define SK_LOG_ERROR(...) SK_LOG(::core::LogLevel::Error, __VA_ARGS__)
