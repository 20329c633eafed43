/*
 * Keeps the speech recognizer's process-wide log settings in one mutex-guarded record, so any
 * thread may set or read them. The record is created on first use and never destroyed.
 * engineLogTarget reads all three settings under a single lock, so its answer never mixes values
 * from before and after a concurrent change.
 */
#include "platform/services/speech/SpeechSettings.h"

#include "platform/core/Paths.h"

#include <mutex>

namespace services {

namespace {

struct State {
    std::mutex mutex;
    int logLevel { 0 };
    bool consoleLog { false };
    std::string logFolder;
};

State& state()
{
    static auto* instance = new State(); // lives for the whole process
    return *instance;
}

} // namespace

void SpeechSettings::setLogLevel(int level)
{
    std::lock_guard lock(state().mutex);
    state().logLevel = level;
}

void SpeechSettings::setConsoleLog(bool on)
{
    std::lock_guard lock(state().mutex);
    state().consoleLog = on;
}

void SpeechSettings::setLogFolder(std::string folder)
{
    std::lock_guard lock(state().mutex);
    state().logFolder = std::move(folder);
}

int SpeechSettings::logLevel()
{
    std::lock_guard lock(state().mutex);
    return state().logLevel;
}

bool SpeechSettings::isConsoleLog()
{
    std::lock_guard lock(state().mutex);
    return state().consoleLog;
}

std::string SpeechSettings::logFolder()
{
    std::lock_guard lock(state().mutex);
    return state().logFolder;
}

std::string SpeechSettings::engineLogTarget()
{
    std::lock_guard lock(state().mutex);
    // The order of these checks decides the answer. A level of 0 or below gives nowhere even when
    // console logging is on. Console logging wins over a folder. With level 2, console off and a
    // folder set, the answer is that folder joined with speech.log.
    if (state().logLevel <= 0)
        return {};
    if (state().consoleLog)
        return "-";
    if (state().logFolder.empty())
        return {};
    return core::Paths::join(state().logFolder, "speech.log");
}

} // namespace services
