#pragma once

#include "platform/services/speech/SpeechWord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace services {

// What a speech engine reports about the dictation it runs. Engines report
// from any thread; the recognizer carries each report to the main loop.
struct SpeechEvent {
    // Listening: the engine has what it needs (its model loaded, its audio
    // open) and hears from now on; the recognizer keeps it to itself.
    enum class Kind { Listening, Volume, BeginOfSpeech, EndOfSpeech, Results, Completed };

    Kind kind { Kind::Completed };
    int volume { 0 };               // Volume: 0 (silence) to 30
    std::vector<SpeechWord> words;  // Results: the words heard, possibly none
    bool isLast { true };           // Results: no further results follow
    std::int64_t errorCode { 0 };   // Completed: 0 for a normal end
    std::string errorDescription;   // Completed: for the log

    static SpeechEvent listening() { return { Kind::Listening, 0, {}, true, 0, {} }; }
    static SpeechEvent volumeLevel(int level) { return { Kind::Volume, level, {}, true, 0, {} }; }
    static SpeechEvent beginOfSpeech() { return { Kind::BeginOfSpeech, 0, {}, true, 0, {} }; }
    static SpeechEvent endOfSpeech() { return { Kind::EndOfSpeech, 0, {}, true, 0, {} }; }
    static SpeechEvent results(std::vector<SpeechWord> heard, bool last)
    {
        return { Kind::Results, 0, std::move(heard), last, 0, {} };
    }
    static SpeechEvent completed(std::int64_t code = 0, std::string description = {})
    {
        return { Kind::Completed, 0, {}, true, code, std::move(description) };
    }
};

using SpeechEventSink = std::function<void(SpeechEvent)>;

} // namespace services
