/*
 * Keeps log settings on a process-wide instance and publishes one utility made from them.
 * createUtility copies the calling instance's log settings into a new object, adds the start
 * parameters, and replaces the global utility that utility() returns. Later changes to the
 * caller's settings do not reach a utility already made.
 */
#include "platform/services/SpeechRecognizer.h"

namespace services {

namespace {
// This mutex guards only g_utility; each instance's fields are under that instance's own m_mutex.
std::mutex g_utilityMutex;
std::shared_ptr<SpeechRecognizer> g_utility;
}

SpeechRecognizer& SpeechRecognizer::shared()
{
    static SpeechRecognizer instance;
    return instance;
}

void SpeechRecognizer::setLogLevel(int level)
{
    std::lock_guard lock(m_mutex);
    m_logLevel = level;
}

void SpeechRecognizer::setConsoleLog(bool on)
{
    std::lock_guard lock(m_mutex);
    m_consoleLog = on;
}

void SpeechRecognizer::setLogFolder(std::string folder)
{
    std::lock_guard lock(m_mutex);
    m_logFolder = std::move(folder);
}

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::createUtility(std::string parameters)
{
    std::shared_ptr<SpeechRecognizer> made(new SpeechRecognizer());
    {
        std::lock_guard lock(m_mutex);
        made->m_logLevel = m_logLevel;
        made->m_consoleLog = m_consoleLog;
        made->m_logFolder = m_logFolder;
    }
    made->m_parameters = std::move(parameters);
    std::lock_guard lock(g_utilityMutex);
    // Holders of the previous utility keep their pointer; only later utility() calls see the new
    // one.
    g_utility = made;
    return made;
}

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::utility()
{
    std::lock_guard lock(g_utilityMutex);
    return g_utility;
}

int SpeechRecognizer::logLevel() const
{
    std::lock_guard lock(m_mutex);
    return m_logLevel;
}

bool SpeechRecognizer::isConsoleLog() const
{
    std::lock_guard lock(m_mutex);
    return m_consoleLog;
}

std::string SpeechRecognizer::logFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_logFolder;
}

std::string SpeechRecognizer::parameters() const
{
    std::lock_guard lock(m_mutex);
    return m_parameters;
}

} // namespace services
