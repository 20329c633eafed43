#pragma once

#include "platform/core/Log.h"

#include <cstdint>
#include <functional>
#include <string>

namespace core {

// Where log entries go. Until setup() runs, entries go to the console
// (standard error) at Info. Every entry carries its file, function and line.
// All operations are thread-safe and may run at any time.
class Logging {
public:
    // Observers see each entry that passes the level (tests). They run on the
    // logging thread under the logger's lock, so they must not log themselves.
    using Observer = std::function<void(LogLevel level, const std::string& message)>;

    // Console and system log at `level`; a second call replaces both.
    static void setup(LogLevel level = LogLevel::Info);
    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool isEnabled(LogLevel level);
    // A further bar for the console alone (quiet runs, tests that capture).
    static void setConsoleLevel(LogLevel level);

    // The most one day's log file holds.
    static constexpr std::uint64_t kMaxFileBytesPerDay = 4u * 1024u * 1024u;

    // Adds (or moves to `folder`) the daily rolling file
    // <folder>/skarvo_YYYY-MM-DD.log (0600), keeping the three newest days,
    // each at most `maxBytesPerDay`. Answers false, logging why, when the
    // folder or file cannot be made.
    static bool addFileOutput(const std::string& folder, std::uint64_t maxBytesPerDay = kMaxFileBytesPerDay);
    static void removeFileOutput();

    static int addObserver(Observer observer);
    static void removeObserver(int id);

    static void flush();

    // The back end of the SK_LOG_* macros. Control characters in `text`
    // (line breaks, escape sequences) are written as escapes ("\n", "\x1b").
    static void write(LogLevel level, const char* file, int line, const char* func, const std::string& text);
};

} // namespace core
