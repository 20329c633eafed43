#include "utilities/Utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(UtilitiesTest, TimeToHumanStringCutsMillisecondsAndNeverWrapsHours)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        { 0, "00:00:00" },
        { 999, "00:00:00" },
        { 59999, "00:00:59" },
        { 61999, "00:01:01" },
        { 3599999, "00:59:59" },
        { 3600000, "01:00:00" },
        { 25LL * 3600000, "25:00:00" },
        { 100LL * 3600000, "100:00:00" },
        // A player without a position yet may hand over a negative value.
        { -1, "00:00:00" },
        { std::numeric_limits<std::int64_t>::min(), "00:00:00" },
        { std::numeric_limits<std::int64_t>::max(), "2562047788015:12:55" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::timeToHumanString(c.ms), c.text) << c.ms;
}

TEST(UtilitiesTest, IsLocalMediaKnowsOnlyBarePathsAndTheLocalSchemes)
{
    EXPECT_TRUE(Utilities::isLocalMedia("/home/user/movie.mp4"));
    EXPECT_TRUE(Utilities::isLocalMedia("file://localhost/tmp/a.mp4"));
    EXPECT_TRUE(Utilities::isLocalMedia("ipod-library://item/item.mp3?id=1"));
    EXPECT_TRUE(Utilities::isLocalMedia("assets-library://asset/asset.MOV?id=2&ext=MOV"));

    // Three slashes and no host is not the recognised file form.
    EXPECT_FALSE(Utilities::isLocalMedia("file:///tmp/a.mp4"));
    EXPECT_FALSE(Utilities::isLocalMedia("http://127.0.0.1/live.m3u8"));
    EXPECT_FALSE(Utilities::isLocalMedia("rtmp://127.0.0.1/live"));
    EXPECT_FALSE(Utilities::isLocalMedia(""));
    EXPECT_FALSE(Utilities::isLocalMedia("relative/path.mp4"));
}
