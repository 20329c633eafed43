// The libmpv sound player, headless, on the demo server's three-second tone:
// playing, pausing, seeking, and the finish notification - once per stream
// that stops by itself, never for a stop.

#include "platform/media/MpvMoviePlayer.h"

#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"

#include "support/CoreFixture.h"
#include "support/DemoServerProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using media::MoviePlaybackState;
using media::MpvMoviePlayer;

class MpvMoviePlayerTest : public test::CoreFixture {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<DemoServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        CoreFixture::SetUp();
        log = std::make_unique<test::LogCapture>();
        ASSERT_TRUE(s_server->isRunning()) << s_server->error();
        player = MpvMoviePlayer::create();
        core::NotificationCenter::defaultCenter().addObserver(this, media::kMoviePlayerPlaybackDidFinish,
                                                              [this](const core::Notification& n) {
            ASSERT_EQ(n.object, player.get());
            ASSERT_TRUE(n.userInfo);
            reasons.push_back(n.userInfo->at(media::kMoviePlayerPlaybackDidFinishReasonKey).get<int>());
            if (on_finish)
                on_finish();
        });
    }
    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        player.reset();
        log.reset();
        CoreFixture::TearDown();
    }

    static std::string toneUrl(const std::string& name = "audio/1") { return s_server->baseUrl() + "media/play/" + name + ".wav"; }
    static bool waitFor(const std::function<bool()>& done) { return core::MainLoop::main().runUntil(done, 30); }

    static std::unique_ptr<DemoServerProcess> s_server;
    std::unique_ptr<test::LogCapture> log; // expected failures stay off the console
    std::shared_ptr<MpvMoviePlayer> player;
    std::vector<int> reasons;
    std::function<void()> on_finish;
};

std::unique_ptr<DemoServerProcess> MpvMoviePlayerTest::s_server;

constexpr int kEnded = static_cast<int>(media::MovieFinishReason::PlaybackEnded);
constexpr int kError = static_cast<int>(media::MovieFinishReason::PlaybackError);

TEST_F(MpvMoviePlayerTest, PlaysPausesAndSeeksAToneToItsEnd)
{
    player->setContentURL(toneUrl());
    EXPECT_EQ(player->contentURL(), toneUrl());
    EXPECT_EQ(player->duration(), 0) << "nothing open yet";
    player->play();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    ASSERT_TRUE(waitFor([&] { return player->currentPlaybackTime() > 0.3; }));
    EXPECT_NEAR(player->duration(), 3.0, 0.1);

    player->pause();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Paused);
    player->setCurrentPlaybackTime(2.5);
    ASSERT_TRUE(waitFor([&] { return player->currentPlaybackTime() >= 2.0; }));
    EXPECT_TRUE(reasons.empty());
    player->play();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, std::vector<int> { kEnded });
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    EXPECT_EQ(player->currentPlaybackTime(), 0);
}

TEST_F(MpvMoviePlayerTest, AddressesThatCannotPlayFinishWithAnError)
{
    player->setContentURL("file:///etc/passwd");
    EXPECT_EQ(player->contentURL(), "");
    player->play();
    EXPECT_TRUE(reasons.empty()) << "the notification comes on the main loop, not inside play()";
    core::MainLoop::main().runPending();
    EXPECT_EQ(reasons, std::vector<int> { kError });
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);

    reasons.clear();
    player->setContentURL(s_server->baseUrl() + "media/play/none.bin");
    player->play();
    ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, std::vector<int> { kError });
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
}

// A playlist moves on from inside the finish notification; a stopped
// stream says nothing, so only the streams that ran out are counted.
TEST_F(MpvMoviePlayerTest, TheNextStreamCanStartFromTheFinishNotification)
{
    player->setContentURL(toneUrl("audio/stopped"));
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPlaybackTime() > 0.2; }));
    player->stop();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);

    int started = 0;
    on_finish = [&] {
        if (started++ == 0) {
            player->setContentURL(toneUrl("audio/2"));
            player->play();
        }
    };
    player->setContentURL(toneUrl("audio/1"));
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->currentPlaybackTime() > 0.1; }));
    player->setCurrentPlaybackTime(2.8);
    ASSERT_TRUE(waitFor([&] { return reasons.size() == 2; }));
    EXPECT_EQ(reasons, (std::vector<int> { kEnded, kEnded }));
    EXPECT_EQ(player->contentURL(), toneUrl("audio/2"));
}

} // namespace
