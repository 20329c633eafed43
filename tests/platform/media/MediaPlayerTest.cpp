#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaPlayer.h"

#include "support/CoreFixture.h"
#include "support/ExitAfter.h"

#include <gtest/gtest.h>

namespace {

class MediaPlayerTest : public test::CoreFixture {};

// The shared player's slot is never destroyed: a late report may still reach
// it while the process ends.
TEST_F(MediaPlayerTest, TheSharedPlayerIsStillThereWhileTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(test::exitAfter([] { media::MediaPlayer::setSharedInstance(media::FakeMediaPlayer::create()); },
                    [] { media::MediaPlayer::sharedInstance()->isPlaying(); }),
        ::testing::ExitedWithCode(0), "");
}

} // namespace
