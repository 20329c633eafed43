#include "platform/services/speech/PocketSphinxEngine.h"

#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/services/speech/SpeechRecognizer.h"

#include "support/SpeechDelegateRecorder.h"
#include "support/CoreFixture.h"
#include "support/PrivateSoundServer.h"
#include "support/ScopedEnv.h"
#include "support/SpokenPhrase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PocketSphinxEngineTest : public test::CoreFixture {
protected:
    // `phrase` spoken by espeak-ng, at 16 kHz mono with a little room noise
    // under it (about -60 dBFS), as a microphone would give it; empty for the
    // noise alone.
    std::string recording(const std::string& phrase, const std::string& name)
    {
        const std::string made = test::spokenPhrase(home() + "/audio", phrase, name);
        EXPECT_FALSE(made.empty()) << "espeak-ng and sox (packages espeak-ng, sox) are needed";
        return made;
    }

    std::shared_ptr<services::SpeechRecognizer> recognizerFor(services::PocketSphinxEngine::Options options)
    {
        auto made = services::SpeechRecognizer::createUtility("appid=5a1b2c3d,timeout=20000",
            std::make_shared<services::PocketSphinxEngine>(std::move(options)));
        // The voice search screen's parameters.
        const std::vector<std::pair<std::string, std::string>> parameters { { "domain", "iat" },
            { "sample_rate", "16000" }, { "asr_audio_path", "asr.pcm" }, { "vad_bos", "900" }, { "vad_eos", "500" },
            { "speech_timeout", "3000" }, { "timeout", "8000" }, { "asr_ptt", "0" }, { "result_type", "json" } };
        for (const auto& [name, value] : parameters)
            made->setParameter(name, value);
        made->setDelegate(recorder);
        return made;
    }

    // Listens once and waits (in real time: the engine works on its own
    // thread) for the end report.
    void dictate(services::SpeechRecognizer& recognizer)
    {
        recorder->events.clear();
        ASSERT_TRUE(recognizer.startListening());
        ASSERT_TRUE(core::MainLoop::main().runUntil([this] { return recorder->hasCompleted(); }, 120))
            << "no end report";
        EXPECT_FALSE(recognizer.isListening());
    }

    std::shared_ptr<test::SpeechDelegateRecorder> recorder { std::make_shared<test::SpeechDelegateRecorder>() };
};

TEST_F(PocketSphinxEngineTest, RecognisesSpokenPhrasesAndReportsThemInTheDictationResultForm)
{
    const std::string wav = recording("sports news", "sports");
    const std::string second = recording("the weather news", "weather");
    // The engine hears the file named in its options; the second phrase
    // goes through the same engine's decoder, as dictations do in a run.
    auto recognizer = recognizerFor({ "", wav });
    dictate(*recognizer);
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin", "end", "results sports news last", "completed 0" }));
    bool loud = false;
    for (const auto& event : recorder->events)
        loud = loud || event == "volume 14" || event == "volume 15" || event == "volume 16" || event == "volume 17";
    EXPECT_TRUE(loud) << "speech is heard at a speaking level";

    const std::string recorded = home() + "/cache/speech/asr.pcm";
    EXPECT_FALSE(core::Paths::fileExists(recorded)) << "the recorded audio is deleted after use";
    struct stat folder {};
    ASSERT_EQ(::stat((home() + "/cache/speech").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    auto weather = recognizerFor({ "", second });
    dictate(*weather);
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin", "end", "results the weather news last", "completed 0" }));
}

TEST_F(PocketSphinxEngineTest, HearsTheMicrophoneThroughTheSoundServer)
{
    test::PrivateSoundServer room(home() + "/sound");
    ASSERT_TRUE(room.waitUntilReady()) << "pulseaudio (package pulseaudio) is needed";
    test::ScopedEnv server("PULSE_SERVER", room.address());
    const std::string wav = recording("sports news", "sports");

    auto recognizer = recognizerFor({}); // no audio file: the microphone
    // The speaker starts once the recogniser hears the room; on a busy
    // machine that may take seconds, so no begin silence limit here.
    recognizer->setParameter("vad_bos", "0");
    ASSERT_TRUE(recognizer->startListening());
    ASSERT_TRUE(core::MainLoop::main().runUntil([this] { return !recorder->events.empty(); }, 120));
    ASSERT_EQ(recorder->events.front().rfind("volume ", 0), 0u) << recorder->events.front();
    EXPECT_EQ(test::runProgram({ "paplay", "--server=" + room.address(), "--device=room", wav }), 0)
        << "paplay (package pulseaudio-utils) is needed";
    ASSERT_TRUE(core::MainLoop::main().runUntil([this] { return recorder->hasCompleted(); }, 120));
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin", "end", "results sports news last", "completed 0" }));
}

TEST_F(PocketSphinxEngineTest, RoomNoiseAloneEndsWithAnEmptyResultBelowSpeakingLevel)
{
    // A fresh decoder's voice detector takes the first second of noise for
    // speech; without a word made out of it, no speech begins.
    auto recognizer = recognizerFor({ "", recording("", "quiet") });
    dictate(*recognizer);
    EXPECT_EQ(recorder->milestones(), (std::vector<std::string> { "results  last", "completed 0" }));
    int loudest = -1;
    for (const auto& event : recorder->events) {
        if (event.rfind("volume ", 0) == 0)
            loudest = std::max(loudest, std::stoi(event.substr(7)));
    }
    EXPECT_TRUE(loudest >= 0 && loudest < 10) << loudest;
}

TEST_F(PocketSphinxEngineTest, AMachineWithoutMicrophoneOrModelSaysSoThroughTheEndReport)
{
    // No sound server answers here, and no audio file is set.
    test::ScopedEnv server("PULSE_SERVER", "unix:" + home() + "/no-sound-server");
    auto recognizer = recognizerFor({});
    dictate(*recognizer);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "completed 20101" }));

    auto unreadable = recognizerFor({ "", home() + "/missing.wav" });
    dictate(*unreadable);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "completed 20102" }));

    auto noModel = recognizerFor({ home() + "/no-model", recording("", "quiet") });
    dictate(*noModel);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "completed 20103" }));

    // A rate the model was not made for does not start at all.
    noModel->setParameter("sample_rate", "8000");
    EXPECT_FALSE(noModel->startListening());
}

TEST_F(PocketSphinxEngineTest, ACancelledDictationReportsNothingOfWhatItHeard)
{
    auto recognizer = recognizerFor({ "", recording("sports news", "sports") });
    ASSERT_TRUE(recognizer->startListening());
    recognizer->cancel();
    ASSERT_TRUE(core::MainLoop::main().runUntil([this] { return recorder->hasCompleted(); }, 10));
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "cancel", "completed 20105" }));
    // The next dictation runs after the cancelled one, from the start.
    dictate(*recognizer);
    EXPECT_EQ(recorder->milestones(),
        (std::vector<std::string> { "begin", "end", "results sports news last", "completed 0" }));
}

} // namespace
