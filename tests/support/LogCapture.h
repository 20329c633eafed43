#pragma once

#include "platform/core/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace test {

// Collects the log entries made in its scope (each "File.cpp:12 function:
// text") and keeps them off the console.
class LogCapture {
public:
    explicit LogCapture(core::LogLevel level = core::LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    // Every line, one per row (for failure messages).
    std::string text() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    int m_observer { 0 };
    core::LogLevel m_previousLevel;
};

} // namespace test
