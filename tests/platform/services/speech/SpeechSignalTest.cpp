/*
 * Checks three helpers of the speech path with no engine running. SpeechEndpointer turns timed
 * voice-detector readings into begin, end, no-speech and too-long decisions. speechVolumeLevel
 * maps a block of samples to a level, and DictationResult turns a phrase into words and the words
 * into the dictation result form.
 */
#include "platform/services/speech/DictationResult.h"
#include "platform/services/speech/SpeechEndpointer.h"
#include "platform/services/speech/SpeechVolume.h"

#include "support/SpeechDelegateRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Decision = services::SpeechEndpointer::Decision;

// One reading given to the endpointer: its time in ms, whether the detector hears speech, whether
// words have been made out, and the decision that reading must produce.
struct Feed {
    double ms;
    bool inSpeech;
    bool words;
    Decision expected;
};

TEST(SpeechEndpointerTest, FindsBeginAndEndOfSpeechWithinTheLimits)
{
    struct Case {
        const char* name;
        int beginSilenceMs;
        int speechLimitMs;
        std::vector<Feed> feeds;
    };
    // Per the table, speech begins only when the detector hears speech and words are present
    // together, before beginSilenceMs runs out. It ends as soon as the detector stops hearing
    // speech. Speech lasting speechLimitMs from its begin is too long (500 + 3000 = 3500). After
    // any of these decisions the endpointer answers None, and zero turns both limits off.
    const std::vector<Case> cases {
        { "speech then silence", 900, 3000,
            { { 100, false, false, Decision::None }, { 200, true, true, Decision::BeginOfSpeech },
                { 800, true, true, Decision::None }, { 900, false, true, Decision::EndOfSpeech },
                { 1000, true, true, Decision::None } } },
        { "nobody speaks", 900, 3000,
            { { 500, false, false, Decision::None }, { 900, false, false, Decision::NoSpeech },
                { 1000, true, true, Decision::None } } },
        { "speech began just in time", 900, 3000,
            { { 800, false, false, Decision::None }, { 899, true, true, Decision::BeginOfSpeech },
                { 2000, true, true, Decision::None } } },
        { "words come late in what the detector hears", 900, 3000,
            { { 600, true, false, Decision::None }, { 1200, true, false, Decision::None },
                { 1300, true, true, Decision::BeginOfSpeech }, { 1900, false, true, Decision::EndOfSpeech } } },
        { "a detector still learning the noise hears no words", 900, 3000,
            { { 200, true, false, Decision::None }, { 800, true, false, Decision::None },
                { 1000, false, false, Decision::NoSpeech } } },
        { "noise, then speech before the begin silence is over", 1500, 3000,
            { { 200, true, false, Decision::None }, { 1000, false, false, Decision::None },
                { 1200, true, true, Decision::BeginOfSpeech } } },
        { "speech too long", 900, 3000,
            { { 500, true, true, Decision::BeginOfSpeech }, { 3400, true, true, Decision::None },
                { 3500, true, true, Decision::SpeechTooLong }, { 3600, false, true, Decision::None } } },
        { "no limits", 0, 0,
            { { 60000, false, false, Decision::None }, { 60100, true, true, Decision::BeginOfSpeech },
                { 600000, true, true, Decision::None } } },
    };
    for (const auto& c : cases) {
        // A fresh endpointer for each case, since each one keeps its decided state.
        services::SpeechEndpointer endpointer(c.beginSilenceMs, c.speechLimitMs);
        for (const auto& feed : c.feeds)
            EXPECT_EQ(endpointer.update(feed.ms, feed.inSpeech, feed.words), feed.expected) << c.name << " at " << feed.ms;
    }
}

TEST(SpeechVolumeTest, LevelsRiseTwoDecibelsAStepFromSilenceToFullScale)
{
    auto levelOf = [](double amplitude) {
        // 1600 samples alternating plus and minus the amplitude, a square wave whose RMS equals
        // the amplitude.
        std::vector<std::int16_t> block(1600);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::int16_t>(std::lround(((i % 2) ? amplitude : -amplitude) * 32767.0));
        return services::speechVolumeLevel(block.data(), block.size());
    };
    // The expectations fit one level per 2 dB above -60 dBFS, rounded down: 0.003 is about -50.5
    // dBFS, 9.5 dB up, four whole steps; 1.0 becomes 32767, just under 0 dBFS, so 29 rather than
    // 30.
    EXPECT_EQ(levelOf(0), 0);
    EXPECT_EQ(levelOf(0.0005), 0);  // -66 dBFS
    EXPECT_EQ(levelOf(0.003), 4);   // -50 dBFS: room noise
    EXPECT_EQ(levelOf(0.0101), 10); // -40 dBFS
    EXPECT_EQ(levelOf(0.12), 20);   // -18 dBFS: speech
    EXPECT_EQ(levelOf(1.0), 29);    // a hair below full scale
    EXPECT_EQ(services::speechVolumeLevel(nullptr, 0), 0);
}

TEST(DictationResultTest, ResultsReadBackAsThePhraseWithWordsInOrder)
{
    // Wide characters, runs of blanks, quotes, backslashes and the empty phrase must all come back
    // unchanged through the JSON text.
    const std::vector<std::string> phrases { "sports news", "the weather news", "天合体育", "  padded   blanks ",
        "quote \" and back\\slash", "" };
    for (const auto& phrase : phrases) {
        auto words = services::DictationResult::wordsOf(phrase);
        auto results = services::DictationResult::results(words, 3, false);
        std::string expected;
        for (const auto& word : words)
            expected += word.text;
        EXPECT_EQ(test::SpeechDelegateRecorder::textOf(results), expected) << phrase;
        auto text = nlohmann::json::parse(results.front().begin().key());
        EXPECT_EQ(text["sn"], 3);
        EXPECT_EQ(text["ls"], false);
    }
    // Leading, trailing and repeated blanks collapse into single spaces between words.
    EXPECT_EQ(test::SpeechDelegateRecorder::textOf(
                  services::DictationResult::results(services::DictationResult::wordsOf("  padded   blanks "), 1, true)),
        "padded blanks");
}

TEST(DictationResultTest, ConfidencesStayWithinZeroAndOne)
{
    // Each word is text, begin, end and confidence; NaN and 7 lie outside zero to one.
    std::vector<services::SpeechWord> words { { "sports", 3, 40, 0.5 }, { " news", 41, 80, NAN }, { " now", 81, 90, 7 } };
    auto results = services::DictationResult::results(words, 1, true);
    EXPECT_EQ(results.front().begin().value(), 50); // (0.5 + 0 + 1) / 3
    auto text = nlohmann::json::parse(results.front().begin().key());
    EXPECT_EQ(text["ws"][0]["bg"], 3);
    EXPECT_EQ(text["ws"][1]["cw"][0]["sc"], 0.0);
    EXPECT_EQ(text["ws"][2]["cw"][0]["sc"], 1.0);
    // Bytes that are not UTF-8 do not stop a result.
    words.push_back({ std::string(" \xff\xfe"), 91, 95, 1 });
    EXPECT_NO_THROW(services::DictationResult::results(words, 1, true));
}

} // namespace
