// The shared objects that tests may put another in place of live in slots
// that are never destroyed: a late reply or a worker may still reach them
// while the process ends.

#include "platform/net/HttpClient.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/services/speech/ScriptedSpeechEngine.h"
#include "platform/services/speech/SpeechRecognizer.h"

#include "support/CoreFixture.h"
#include "support/ExitAfter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture adds nothing to CoreFixture; it only gives these cases their own test suite name.
class SharedServicesTest : public test::CoreFixture {};

TEST_F(SharedServicesTest, EachIsStillThereWhileTheProcessEnds)
{
    // The threadsafe style starts the test binary afresh for each death test instead of forking
    // this process, which gtest advises when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each case pairs a call that sets up or replaces the shared object with a later call that
    // reaches that object again.
    struct Case {
        const char* service;
        std::function<void()> use;
        std::function<void()> late;
    };
    const std::vector<Case> cases {
        { "HTTP client", [] { net::HttpClient::sharedInstance(); }, [] { net::HttpClient::sharedInstance()->transport(); } },
        { "URL opener's hand-off", [] { services::ExternalURLOpener::setHandler([](const std::string&) {}); },
            [] { services::ExternalURLOpener::open("https://example.test/"); } },
        { "speech recognizer",
            [] { services::SpeechRecognizer::createUtility("appid=test", std::make_shared<services::ScriptedSpeechEngine>()); },
            [] { services::SpeechRecognizer::sharedInstance()->isListening(); } },
        { "image loader", [] { pictures::ImageLoader::sharedInstance(); },
            [] { pictures::ImageLoader::sharedInstance()->cachedImage("http://img.test/a.png"); } },
        { "thumbnail maker", [] { pictures::ThumbnailMaker::sharedInstance(); },
            [] { pictures::ThumbnailMaker::sharedInstance()->cached("a"); } },
    };
    // EXPECT_EXIT runs the statement in a child process and passes only on exit code 0, whatever
    // the child prints, so a crash in the late call fails that case.
    for (const auto& c : cases) {
        // All cases share one assertion, so the trace adds the service's name to any failure
        // message.
        SCOPED_TRACE(c.service);
        EXPECT_EXIT(test::exitAfter(c.use, c.late), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
