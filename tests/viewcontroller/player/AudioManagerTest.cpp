// The sound playlist player on the fake movie player: the order of its
// notifications, moving through the list (wrapping both ways), skipping,
// pausing and going on, and what a finish for another reason leaves alone.
// The progress timer runs on the manual clock.

#include "viewcontroller/player/AudioManager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FakeMoviePlayer.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class AudioManagerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Each movie player that the manager creates through the factory is kept in movie, so
        // tests drive and inspect the same fake the manager plays on.
        media::MoviePlayer::setFactory([this] {
            movie = media::FakeMoviePlayer::create();
            return movie;
        });
        audio = std::make_unique<AudioManager>();
        auto& center = core::NotificationCenter::defaultCenter();
        // Records every post of the five names. When a progress value is present, it is appended
        // cut to four characters: std::to_string(0.25) gives "0.250000", which is recorded as
        // "0.25".
        for (const char* name : { AudioManager::kPlayNotification, AudioManager::kPauseNotification,
                 AudioManager::kProgressNotification, AudioManager::kNextNotification, AudioManager::kPreNotification }) {
            center.addObserver(this, name, [this](const core::Notification& n) {
                std::string seen = n.name;
                if (n.userInfo && n.userInfo->contains(AudioManager::kProgressKey))
                    seen += " " + std::to_string((*n.userInfo)[AudioManager::kProgressKey].get<double>()).substr(0, 4);
                posts.push_back(seen);
            });
        }
    }

    void TearDown() override
    {
        // The observer is removed before the manager is destroyed, so nothing posted during
        // destruction lands in posts. The factory is cleared only after the manager has gone.
        core::NotificationCenter::defaultCenter().removeObserver(this);
        audio.reset();
        media::MoviePlayer::setFactory({});
        movie.reset();
        CoreFixture::TearDown();
    }

    // Three tracks, the list playing `index`; the calls and posts so far forgotten.
    void playThree(long index)
    {
        audio->addAudioListToList({ "http://a.test/1.mp3", "http://a.test/2.mp3", "http://a.test/3.mp3" });
        audio->playIndex(index);
        // Forgets the setup's calls and posts, so each test sees only what its own actions cause.
        movie->clearCalls();
        posts.clear();
    }

    std::shared_ptr<media::FakeMoviePlayer> movie;
    std::unique_ptr<AudioManager> audio;
    std::vector<std::string> posts;
};

TEST_F(AudioManagerTest, StartsIdleWithAnActivePlaybackSession)
{
    // Before any play the index is -1 and needURL is true. Once the list has played, needURL reads
    // false, as the wrap test shows.
    EXPECT_EQ(audio->currentIndex(), -1);
    EXPECT_FALSE(audio->hasNext());
    EXPECT_FALSE(audio->hasPre());
    EXPECT_TRUE(audio->needURL());
    EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategory::Playback);
    audio->stopTick();
    EXPECT_TRUE(posts.empty()) << "stopping no timer posts nothing";
}

TEST_F(AudioManagerTest, NextAndPreWrapAroundTheList)
{
    playThree(2);
    // From index 2 of three tracks, next wraps to index 0. The posts show the order: progress back
    // to 0, then pause, play, and finally the next notification.
    audio->next();
    EXPECT_EQ(audio->currentIndex(), 0);
    EXPECT_EQ(movie->contentURL(), "http://a.test/1.mp3");
    EXPECT_EQ(posts, std::vector<std::string>({ "audioProgress 0.00", "audioPause", "audioPaly", "audioNext" }));

    posts.clear();
    // From index 0, pre wraps to the last index, 2.
    audio->pre();
    EXPECT_EQ(audio->currentIndex(), 2);
    EXPECT_EQ(movie->contentURL(), "http://a.test/3.mp3");
    EXPECT_EQ(posts.back(), "audioPre");
    EXPECT_TRUE(audio->hasPre());
    EXPECT_FALSE(audio->needURL());

    // Prepending keeps the order given; an index outside the list plays nothing.
    audio->insertAudioListToList({ "http://a.test/x.mp3", "http://a.test/y.mp3" });
    // After these prepends the list holds six tracks (three, plus two, plus one), so 6 is one past
    // the end and -1 lies before the start.
    audio->insertAudioToList("http://a.test/w.mp3");
    EXPECT_EQ(audio->playList().front(), "http://a.test/w.mp3");
    EXPECT_EQ(audio->playList()[1], "http://a.test/x.mp3");
    movie->clearCalls();
    audio->playIndex(6);
    audio->playIndex(-1);
    EXPECT_TRUE(movie->calls().empty());
    EXPECT_EQ(audio->currentIndex(), 2);
}

TEST_F(AudioManagerTest, AnEmptyListPlaysNothing)
{
    audio->next();
    audio->pre();
    audio->playListAtFirst();
    EXPECT_TRUE(movie->calls().empty());
    EXPECT_TRUE(posts.empty());
    // Nothing was played or posted, yet the index reads 0 afterwards rather than the initial -1.
    EXPECT_EQ(audio->currentIndex(), 0);
}

TEST_F(AudioManagerTest, ProgressIsReportedEveryHalfSecondWhilePlaying)
{
    playThree(0);
    movie->setDuration(200);
    movie->setTime(50);
    // Half a second on the manual clock is one tick, which reports 50 / 200 = 0.25.
    advance(0.5);
    EXPECT_EQ(posts, std::vector<std::string>({ "audioProgress 0.25" }));
    // One more second adds two ticks, for three posts in all.
    advance(1.0);
    EXPECT_EQ(posts.size(), 3u);

    // Without a known length the fraction is 0, never a division by 0.
    movie->setDuration(0);
    EXPECT_EQ(audio->progress(), 0);
}

TEST_F(AudioManagerTest, SkippingSeeksAndSkippingToTheEndMovesOnOnce)
{
    playThree(0);
    movie->setDuration(200);
    // Half of a 200-second track seeks to 100 and posts that fraction right away.
    audio->skipTo(0.5);
    EXPECT_EQ(movie->calls(), std::vector<std::string>({ "setCurrentPlaybackTime 100" }));
    EXPECT_EQ(posts, std::vector<std::string>({ "audioProgress 0.50" }));

    posts.clear();
    // Skipping to 1.0 posts 1.00 and then runs the same sequence as next, which leaves the list on
    // index 1.
    audio->skipTo(1.0);
    EXPECT_EQ(posts, std::vector<std::string>({ "audioProgress 1.00", "audioPause", "audioProgress 0.00", "audioPaly", "audioNext" }));
    EXPECT_EQ(audio->currentIndex(), 1);
}

TEST_F(AudioManagerTest, OnlyATrackThatEndedMovesOn)
{
    playThree(1);
    // A finish for a playback error posts nothing and keeps the index. Only PlaybackEnded moves
    // on, starting with a final 1.00 progress post.
    movie->finish(media::MovieFinishReason::PlaybackError);
    EXPECT_EQ(audio->currentIndex(), 1) << "a failed track does not advance";
    EXPECT_TRUE(posts.empty());

    movie->finish(media::MovieFinishReason::PlaybackEnded);
    EXPECT_EQ(audio->currentIndex(), 2);
    EXPECT_EQ(movie->contentURL(), "http://a.test/3.mp3");
    EXPECT_EQ(posts.front(), "audioProgress 1.00");
}

TEST_F(AudioManagerTest, PausingAndGoingOnTurnTheTimerOffAndOn)
{
    playThree(0);
    // changeStat toggles playback and returns whether it is now playing, so pausing a playing
    // track returns false.
    EXPECT_FALSE(audio->changeStat());
    EXPECT_EQ(posts, std::vector<std::string>({ "audioPause" }));
    EXPECT_FALSE(audio->playing());
    advance(2);
    EXPECT_EQ(posts.size(), 1u) << "no progress while paused";

    posts.clear();
    EXPECT_TRUE(audio->changeStat());
    EXPECT_EQ(posts, std::vector<std::string>({ "audioPaly" }));

    posts.clear();
    movie->clearCalls();
    // While playing, resume leaves the player alone, and the second pause is ignored: only one
    // pause call and one pause post appear.
    audio->resume();
    EXPECT_TRUE(movie->calls().empty()) << "resume while the timer runs does nothing";
    audio->pause();
    audio->pause();
    EXPECT_EQ(movie->calls(), std::vector<std::string>({ "pause" }));
    EXPECT_EQ(posts, std::vector<std::string>({ "audioPause" }));
    audio->resume();
    EXPECT_TRUE(audio->playing());
}

TEST_F(AudioManagerTest, ClearingStopsAndForgetsTheList)
{
    playThree(1);
    EXPECT_TRUE(audio->hasNext());
    // Clearing stops the player and posts a pause. Afterwards hasNext and needURL read as they do
    // on a fresh manager.
    audio->clearAudioList();
    EXPECT_EQ(movie->calls(), std::vector<std::string>({ "stop" }));
    EXPECT_EQ(posts, std::vector<std::string>({ "audioPause" }));
    EXPECT_FALSE(audio->hasNext());
    EXPECT_TRUE(audio->needURL());
    EXPECT_TRUE(audio->playList().empty());
}

TEST_F(AudioManagerTest, NowPlayingInformationCarriesTheTrack)
{
    playThree(0);
    movie->setDuration(180);
    // The duration reported in the now-playing info comes from the movie's duration set just
    // above, 180.
    audio->setMediaInfo(ui::Image::filled(2, 2, ui::Color::white()), "晚间新闻", "天合综合");
    auto info = media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->albumTitle, "晚间新闻");
    EXPECT_EQ(info->artist, "天合综合");
    EXPECT_EQ(info->playbackDuration, 180);
    EXPECT_TRUE(info->artwork);
}

} // namespace
