/*
 * Drives SpeechRecognizer through a ScriptedSpeechEngine whose queued dictations play their events
 * on the fixture's clock, and checks what the delegate recorder sees. A dictation starts with
 * startListening, and its reports reach the delegate on the main loop only when advance runs it.
 * It ends with a completed report carrying 0, 20104 after a time-out or 20105 after a cancel. The
 * tests also cover how screen parameters become the engine's session settings, and what happens
 * when the delegate or the recognizer goes away mid-dictation.
 */
#include "platform/services/speech/SpeechRecognizer.h"

#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/services/speech/ScriptedSpeechEngine.h"

#include "support/SpeechDelegateRecorder.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using services::ScriptedSpeechEngine;
using Dictation = services::ScriptedSpeechEngine::Dictation;
using Events = std::vector<std::string>;

class SpeechRecognizerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        engine = std::make_shared<ScriptedSpeechEngine>();
        // createUtility also makes this recognizer the shared instance, which the first test
        // checks.
        recognizer = services::SpeechRecognizer::createUtility("appid=5a1b2c3d,timeout=20000", engine);
        recorder = std::make_shared<test::SpeechDelegateRecorder>();
        recognizer->setDelegate(recorder);
    }

    std::shared_ptr<ScriptedSpeechEngine> engine;
    std::shared_ptr<services::SpeechRecognizer> recognizer;
    std::shared_ptr<test::SpeechDelegateRecorder> recorder;
};

TEST_F(SpeechRecognizerTest, ReportsADictationInOrderOnTheMainLoopInTheDictationResultForm)
{
    EXPECT_EQ(services::SpeechRecognizer::sharedInstance(), recognizer);
    engine->enqueue(Dictation::saying("sports news"));

    ASSERT_TRUE(recognizer->startListening());
    EXPECT_TRUE(recognizer->isListening());
    EXPECT_TRUE(recorder->events.empty()) << "nothing is reported inside the start";

    // After two seconds the saying has played out: volumes, begin, end, results and completed
    // arrive in that order.
    advance(2);
    EXPECT_EQ(recorder->events, (Events { "volume 3", "volume 14", "begin", "volume 16", "volume 2", "end",
                                    "results sports news last", "completed 0" }));
    EXPECT_FALSE(recognizer->isListening());

    // One object whose only key is the result's JSON text.
    ASSERT_TRUE(recorder->lastResults.is_array());
    ASSERT_EQ(recorder->lastResults.size(), 1u);
    const auto& entry = recorder->lastResults.front();
    ASSERT_TRUE(entry.is_object());
    ASSERT_EQ(entry.size(), 1u);
    // The confidence is the entry's value; the words and flags live in its key, which is parsed
    // here as JSON a second time.
    auto result = nlohmann::json::parse(entry.begin().key());
    EXPECT_EQ(result["sn"], 1);
    EXPECT_EQ(result["ls"], true);
    ASSERT_EQ(result["ws"].size(), 2u);
    // Each later word keeps its leading blank, so joining the words gives back the phrase.
    EXPECT_EQ(result["ws"][1]["cw"][0]["w"], " news");

    // The next dictation starts afresh.
    engine->enqueue(Dictation::silent(5));
    recorder->events.clear();
    ASSERT_TRUE(recognizer->startListening());
    advance(2);
    // A silent dictation still ends with a last result, its text empty, and completion code 0.
    EXPECT_EQ(recorder->events, (Events { "volume 5", "volume 5", "results  last", "completed 0" }));
}

TEST_F(SpeechRecognizerTest, HandsItsParametersToTheEngineWhenListeningStarts)
{
    const std::vector<std::pair<std::string, std::string>> screenParameters {
        { "domain", "iat" }, { "sample_rate", "16000" }, { "asr_audio_path", "asr.pcm" }, { "vad_bos", "900" },
        { "vad_eos", "500" }, { "speech_timeout", "3000" }, { "timeout", "8000" }, { "asr_ptt", "0" },
        { "result_type", "json" },
    };
    for (const auto& [name, value] : screenParameters)
        EXPECT_TRUE(recognizer->setParameter(name, value));
    EXPECT_FALSE(recognizer->setParameter("", "x"));
    EXPECT_EQ(recognizer->parameter("domain"), "iat");

    ASSERT_TRUE(recognizer->startListening());
    const auto& session = engine->lastSession();
    EXPECT_EQ(session.sampleRate, 16000);
    EXPECT_EQ(session.beginSilenceMs, 900);
    EXPECT_EQ(session.endSilenceMs, 500);
    EXPECT_EQ(session.speechLimitMs, 3000);
    // asr_audio_path names only the file; the folder is speech under the caches directory.
    EXPECT_EQ(session.recordPath, core::Paths::join(core::Paths::join(core::Paths::cachesDir(), "speech"), "asr.pcm"));
    recognizer->cancel();
}

TEST_F(SpeechRecognizerTest, KeepsTheRecordedAudioInsideTheCacheAndFallsBackOnNumbersItCannotRead)
{
    // Each of these names would leave the cache folder or name a folder; the dictation still
    // starts, only without a record path.
    const std::vector<std::string> refused { "../asr.pcm", "/tmp/asr.pcm", "sub/asr.pcm", "..", "." };
    test::LogCapture logs;
    for (const auto& name : refused) {
        recognizer->setParameter("asr_audio_path", name);
        ASSERT_TRUE(recognizer->startListening()) << name;
        EXPECT_EQ(engine->lastSession().recordPath, "") << name;
        recognizer->cancel();
        // Lets the cancelled dictation's reports go out before the next start.
        advance(0);
    }
    recognizer->setParameter("asr_audio_path", "");
    recognizer->setParameter("vad_bos", "soon");
    recognizer->setParameter("vad_eos", "99999999999999");
    ASSERT_TRUE(recognizer->startListening());
    // An unreadable begin silence falls back to 5000 ms and an end silence too large for the
    // number type to 1800 ms, and the first is logged.
    EXPECT_EQ(engine->lastSession().beginSilenceMs, 5000);
    EXPECT_EQ(engine->lastSession().endSilenceMs, 1800);
    EXPECT_TRUE(logs.contains("vad_bos \"soon\" is not a number"));
    recognizer->cancel();
}

TEST_F(SpeechRecognizerTest, RefusesASecondStartAndSaysNothingWhenTheEngineCannotStart)
{
    ASSERT_TRUE(recognizer->startListening());
    EXPECT_FALSE(recognizer->startListening());
    // The refused second start never reaches the engine.
    EXPECT_EQ(engine->startCount(), 1);
    recognizer->cancel();
    advance(1);
    recorder->events.clear();

    engine->setStartFails(true);
    EXPECT_FALSE(recognizer->startListening());
    EXPECT_FALSE(recognizer->isListening());
    // Thirty seconds is past the 20-second start-up time-out, yet a start that failed reports
    // nothing, not even a time-out.
    advance(30);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(SpeechRecognizerTest, ACancelReportsCancelAndItsEndAndNothingAfter)
{
    engine->enqueue(Dictation::saying("sports news"));
    ASSERT_TRUE(recognizer->startListening());
    advance(0.5);
    EXPECT_EQ(recorder->milestones(), (Events { "begin" }));

    // cancel stops listening at once and cancels the engine; the cancel and completed reports
    // follow on the main loop.
    recognizer->cancel();
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_EQ(engine->cancelCount(), 1);
    advance(5);
    // The saying's later end and results never arrive after the cancel.
    EXPECT_EQ(recorder->milestones(), (Events { "begin", "cancel", "completed 20105" }));
    EXPECT_EQ(recorder->lastError.domain, "speech");

    // A cancel with no dictation running says nothing.
    recorder->events.clear();
    recognizer->cancel();
    advance(1);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(SpeechRecognizerTest, ACancelFollowedAtOnceByANewStartIsNotReportedToTheNewDictation)
{
    engine->enqueue(Dictation::saying("weather"));
    engine->enqueue(Dictation::saying("sports news"));
    ASSERT_TRUE(recognizer->startListening());
    // The cancel and the new start both happen before the main loop runs, so the first dictation's
    // reports, its cancel included, are dropped rather than shown to the second.
    recognizer->cancel();
    ASSERT_TRUE(recognizer->startListening());
    advance(2);
    EXPECT_EQ(recorder->milestones(), (Events { "begin", "end", "results sports news last", "completed 0" }));
}

// A voice screen ends a dictation at its first result, even a partial one,
// by stopping and cancelling from inside the report.
class StopAtFirstResult : public test::SpeechDelegateRecorder {
public:
    void onResults(const nlohmann::json& results, bool isLast) override
    {
        SpeechDelegateRecorder::onResults(results, isLast);
        // Only a partial result triggers the stop; stopping and cancelling happen while the
        // recognizer is still delivering this very report.
        if (!isLast) {
            recognizer->stopListening();
            recognizer->cancel();
        }
    }
    std::shared_ptr<services::SpeechRecognizer> recognizer;
};

TEST_F(SpeechRecognizerTest, StoppingAndCancellingInsideAPartialResultEndsTheDictationThere)
{
    auto screen = std::make_shared<StopAtFirstResult>();
    screen->recognizer = recognizer;
    recognizer->setDelegate(screen);
    Dictation dictation;
    // A partial result at 0.5 s, then a volume and the final result that the screen's cancel must
    // cut off.
    dictation.beginOfSpeech(0.2).result(0.5, "sports", false).volume(0.6, 12).result(1.0, "sports news", true).completed(1.0);
    engine->enqueue(dictation);

    ASSERT_TRUE(recognizer->startListening());
    advance(3);
    // Nothing after the partial result is reported, and the end carries 20105 even though
    // stopListening ran first.
    EXPECT_EQ(screen->events, (Events { "begin", "results sports", "cancel", "completed 20105" }));
    EXPECT_EQ(engine->stopCount(), 1);
    // Drops the screen's own reference to the recognizer once the test is done.
    screen->recognizer.reset();
}

TEST_F(SpeechRecognizerTest, ADictationThatNeverEndsTimesOut)
{
    // Nothing queued: the engine starts and then reports nothing.
    recognizer->setParameter("timeout", "8000");
    ASSERT_TRUE(recognizer->startListening());
    advance(7.9);
    EXPECT_TRUE(recorder->events.empty());
    advance(0.2);
    EXPECT_EQ(recorder->events, (Events { "completed 20104" }));
    EXPECT_FALSE(recognizer->isListening());
    // The timed-out dictation is cancelled on the engine too.
    EXPECT_EQ(engine->cancelCount(), 1);

    // Without a "timeout" parameter the start-up time-out holds.
    recognizer->setParameter("timeout", "");
    recorder->events.clear();
    ASSERT_TRUE(recognizer->startListening());
    advance(19.9);
    EXPECT_TRUE(recorder->events.empty());
    advance(0.2);
    EXPECT_EQ(recorder->events, (Events { "completed 20104" }));
}

TEST_F(SpeechRecognizerTest, AnEngineThatFirstGetsReadyHasTheWholeTimeOutForHearing)
{
    // Six seconds to load its model, then four of hearing: more than the
    // time-out in all, within it for each.
    recognizer->setParameter("timeout", "8000");
    ScriptedSpeechEngine::Dictation slow;
    // Ready at 6 s, the dictation completes at 10 s: four seconds into an 8 s hearing window,
    // though ten past the start.
    slow.listening(6).volume(6.5, 14).beginOfSpeech(6.5).endOfSpeech(9.5).result(10, "sports news", true).completed(10);
    engine->enqueue(slow);
    ASSERT_TRUE(recognizer->startListening());
    advance(10);
    EXPECT_EQ(recorder->events, (Events { "volume 14", "begin", "end", "results sports news last", "completed 0" }));

    // Ready, then nothing: the time-out counts from the readiness.
    recorder->events.clear();
    ScriptedSpeechEngine::Dictation stuck;
    stuck.listening(6);
    engine->enqueue(stuck);
    ASSERT_TRUE(recognizer->startListening());
    // The window opens at readiness, 6 s, so the time-out lands at 6 + 8 = 14 s.
    advance(13.9);
    EXPECT_TRUE(recorder->events.empty());
    advance(0.2);
    EXPECT_EQ(recorder->events, (Events { "completed 20104" }));
}

TEST_F(SpeechRecognizerTest, ADelegateOrRecognizerThatIsGoneHearsNothingAndNothingBreaks)
{
    engine->enqueue(Dictation::saying("sports news"));
    ASSERT_TRUE(recognizer->startListening());
    advance(0.5);
    // Drops the test's reference to the delegate in mid-dictation.
    recorder.reset();
    advance(2);
    EXPECT_FALSE(recognizer->isListening()) << "the dictation still ends";

    // A recognizer replaced while it listens is cancelled; its engine's
    // later reports go nowhere.
    auto first = std::make_shared<test::SpeechDelegateRecorder>();
    engine->enqueue(Dictation::saying("weather"));
    recognizer->setDelegate(first);
    ASSERT_TRUE(recognizer->startListening());
    // The replacement takes over the shared instance, and resetting the test's last reference to
    // the old recognizer leaves its engine's queued weather dictation with no one to report to.
    auto replacement = services::SpeechRecognizer::createUtility("appid=5a1b2c3d", std::make_shared<ScriptedSpeechEngine>());
    recognizer.reset();
    advance(3);
    EXPECT_TRUE(first->events.empty());
    EXPECT_EQ(services::SpeechRecognizer::sharedInstance(), replacement);
}

TEST_F(SpeechRecognizerTest, StartUpParametersKeepTheAppIdOutOfTheLog)
{
    test::LogCapture logs;
    // A blank after the comma is accepted, and the unreadable timeout leaves the 20 s default.
    auto made = services::SpeechRecognizer::createUtility("appid=9f8e7d6c, timeout=abc", engine);
    EXPECT_TRUE(made->hasAppId());
    EXPECT_EQ(made->startupTimeout(), 20.0);
    EXPECT_TRUE(logs.contains("start-up time-out \"abc\""));
    // The log may name the bad time-out value but must not contain the app id's value.
    EXPECT_EQ(logs.text().find("9f8e7d6c"), std::string::npos) << logs.text();

    auto plain = services::SpeechRecognizer::createUtility("timeout=3000", engine);
    EXPECT_FALSE(plain->hasAppId());
    // 3000 ms reads as 3.0 s.
    EXPECT_EQ(plain->startupTimeout(), 3.0);
}

} // namespace
