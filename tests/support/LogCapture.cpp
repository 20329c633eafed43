/*
 * Turns console logging off, sets the log level for the test and collects each line a logging
 * observer hands over, under a mutex, so lines from any thread are kept in arrival order. The
 * destructor removes the observer before it sets the levels again.
 */
#include "support/LogCapture.h"

#include "platform/core/Logging.h"

namespace test {

LogCapture::LogCapture(core::LogLevel level)
    : m_previousLevel(core::Logging::level())
{
    core::Logging::setConsoleLevel(core::LogLevel::Off);
    core::Logging::setLevel(level);
    // The observer captures this, so it has to be removed before the capture is destroyed, as the
    // destructor does first.
    m_observer = core::Logging::addObserver([this](core::LogLevel, const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    });
}

LogCapture::~LogCapture()
{
    core::Logging::removeObserver(m_observer);
    core::Logging::setLevel(m_previousLevel);
    core::Logging::setConsoleLevel(core::LogLevel::Trace);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(const std::string& text) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string LogCapture::text() const
{
    std::lock_guard lock(m_mutex);
    std::string all;
    for (const auto& line : m_lines)
        all += line + "\n";
    return all;
}

} // namespace test
