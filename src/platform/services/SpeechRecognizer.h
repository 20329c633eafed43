#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace services {

// The speech recognizer's settings and its shared utility. A stand-in: the
// utility keeps its start parameters ("appid=...,timeout=...") for the voice
// search screen; it recognises nothing yet. The parameters hold the app id,
// so they are never logged.
class SpeechRecognizer {
public:
    static SpeechRecognizer& shared();

    void setLogLevel(int level);
    void setConsoleLog(bool on);
    void setLogFolder(std::string folder);
    // Creates the shared utility (replacing an earlier one) and answers it.
    std::shared_ptr<SpeechRecognizer> createUtility(std::string parameters);

    // The utility made by createUtility; none before.
    static std::shared_ptr<SpeechRecognizer> utility();

    int logLevel() const;
    bool isConsoleLog() const;
    std::string logFolder() const;
    std::string parameters() const;

private:
    SpeechRecognizer() = default;

    mutable std::mutex m_mutex;
    int m_logLevel { 0 };
    bool m_consoleLog { false };
    std::string m_logFolder;
    std::string m_parameters;
};

} // namespace services
