#pragma once

#include "platform/core/Error.h"
#include "platform/services/speech/SpeechRecognizerDelegate.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test {

// Writes down what a speech recognizer reports, one line a report:
// "volume 14", "begin", "end", "results sports news last", "completed 0",
// "cancel". The text of a result is read as a voice screen reads it: every
// "w" of every "cw" of every "ws" entry of the first object's keys, joined.
class SpeechDelegateRecorder : public services::SpeechRecognizerDelegate {
public:
    static std::string textOf(const nlohmann::json& results)
    {
        std::string text;
        if (!results.is_array() || results.empty() || !results.front().is_object())
            return text;
        for (const auto& item : results.front().items()) {
            auto result = nlohmann::json::parse(item.key(), nullptr, false);
            if (!result.is_object() || !result.contains("ws"))
                continue;
            for (const auto& word : result["ws"])
                for (const auto& candidate : word["cw"])
                    text += candidate["w"].get<std::string>();
        }
        return text;
    }

    void onResults(const nlohmann::json& results, bool isLast) override
    {
        lastResults = results;
        events.push_back("results " + textOf(results) + (isLast ? " last" : ""));
    }
    void onCompleted(const core::Error& error) override
    {
        lastError = error;
        events.push_back("completed " + std::to_string(error.code));
    }
    void onVolumeChanged(int level) override { events.push_back("volume " + std::to_string(level)); }
    void onBeginOfSpeech() override { events.push_back("begin"); }
    void onEndOfSpeech() override { events.push_back("end"); }
    void onCancel() override { events.push_back("cancel"); }

    // The reports other than volume, which come many to a second.
    std::vector<std::string> milestones() const
    {
        std::vector<std::string> kept;
        for (const auto& event : events) {
            if (event.rfind("volume ", 0) != 0)
                kept.push_back(event);
        }
        return kept;
    }
    bool hasCompleted() const
    {
        for (const auto& event : events) {
            if (event.rfind("completed ", 0) == 0)
                return true;
        }
        return false;
    }

    std::vector<std::string> events;
    nlohmann::json lastResults;
    core::Error lastError;
};

} // namespace test
