/*
 * Turns recognised words into the dictation result JSON and wraps that text with an overall
 * confidence. text writes each word's confidence clamped and rounded to two places; results
 * averages the clamped but unrounded confidences. wordsOf splits a plain phrase into words of the
 * same shape.
 */
#include "platform/services/speech/DictationResult.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace services {

namespace {

// An engine's confidence kept to 0..1 (a NaN counts as 0).
double bounded(double confidence)
{
    // std::isfinite also rejects infinities, so NaN and both infinities all give 0.
    return std::isfinite(confidence) ? std::clamp(confidence, 0.0, 1.0) : 0.0;
}

double rounded(double value)
{
    // 0.914 becomes 91.4, then 91, then 0.91; 1.7 is clamped to 1 before rounding.
    return std::round(bounded(value) * 100.0) / 100.0;
}

} // namespace

std::string DictationResult::text(const std::vector<SpeechWord>& words, int serial, bool isLast)
{
    nlohmann::json ws = nlohmann::json::array();
    for (const auto& word : words) {
        nlohmann::json candidate = { { "sc", rounded(word.confidence) }, { "w", word.text } };
        ws.push_back({ { "bg", word.beginFrame }, { "cw", nlohmann::json::array({ candidate }) } });
    }
    nlohmann::json result = { { "sn", serial }, { "ls", isLast }, { "bg", 0 }, { "ed", 0 }, { "ws", ws } };
    // Invalid UTF-8 from an engine's dictionary becomes U+FFFD, not an exception.
    return result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json DictationResult::results(const std::vector<SpeechWord>& words, int serial, bool isLast)
{
    double sum = 0;
    for (const auto& word : words)
        sum += bounded(word.confidence);
    // The mean as a percentage: words at 0.5 and 1.0 give 75; no words give 0, with no division by
    // zero.
    const int confidence = words.empty() ? 0 : static_cast<int>(std::lround(100.0 * sum / static_cast<double>(words.size())));
    nlohmann::json entry = nlohmann::json::object();
    entry[text(words, serial, isLast)] = confidence;
    return nlohmann::json::array({ entry });
}

std::vector<SpeechWord> DictationResult::wordsOf(const std::string& phrase)
{
    std::vector<SpeechWord> words;
    std::istringstream in(phrase);
    std::string word;
    while (in >> word) {
        SpeechWord heard;
        // Only the first word lacks the leading blank: "  sports  news " gives "sports" and "
        // news"; a blank phrase gives no words.
        heard.text = words.empty() ? word : " " + word;
        words.push_back(std::move(heard));
    }
    return words;
}

} // namespace services
