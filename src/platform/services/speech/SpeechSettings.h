#pragma once

#include <string>

namespace services {

// Process-wide settings of the speech recognizer, given at start-up: how much
// of the engine's own log to keep (0: none), whether it goes to the console,
// and the folder of its log file ("speech.log").
class SpeechSettings {
public:
    SpeechSettings() = delete;

    static void setLogLevel(int level);
    static void setConsoleLog(bool on);
    static void setLogFolder(std::string folder);

    static int logLevel();
    static bool isConsoleLog();
    static std::string logFolder();
    // Where the engine writes its log: "" for nowhere, "-" for the console,
    // else the log file's path.
    static std::string engineLogTarget();
};

} // namespace services
