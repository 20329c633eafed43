// The programme detail through the real binary against the demo server, on
// the phone's two screen sizes: a "vod" series (grid of episodes, prices,
// play on the TV, keys of the key panel), a title of another source (tabs,
// description, an episode played on the phone in the player), and each
// other display mode, with snapshots of each. The detail is opened by the
// script's `open` step with its source and id, as the screens that list
// titles open it. Every script waits for what it needs to see, never for a
// fixed time.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ScreenSize {
    int width;
    int height;
};

class DetailScreenTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    DetailScreenTest() : m_run("detail")
    {
        // Not the first run: no guide.
        m_run.writeDefaults({ { "version", 1.0 } });
    }

    int run(const std::string& script, const DemoServerProcess& server)
    {
        const ScreenSize size = GetParam();
        return m_run.run(script, server.baseUrl(),
            { "SKARVO_SCREEN_WIDTH=" + std::to_string(size.width), "SKARVO_SCREEN_HEIGHT=" + std::to_string(size.height) });
    }

    // A snapshot was written, and it is a picture rather than an empty file.
    bool hasPicture(const std::string& name) const
    {
        std::error_code ec;
        return fs::file_size(m_run.folder() / name, ec) > 1000;
    }

    test::ScriptedRun m_run;
};

TEST_P(DetailScreenTest, AVodSeriesPlaysOnTheTvAndTakesKeys)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string script = std::string("wait screen \"ui::TabBarController\" 60\n"
                                           "open \"LMQDetailViewController\" \"vod\" \"v2001\"\n"
                                           "wait \"青石巷人家\"\n"
                                           "wait \"第1集\"\n"
                                           "wait \"¥ 1.0/集\"\n"
                                           "snapshot vod-grid.png\n"
                                           "tap \"第7集\"\n"
                                           "wait \"正在客厅上播放青石巷人家\"\n"
                                           "snapshot vod-keys.png\n")
        // The exit key asks first; once the box has it the panel closes.
        + "tap id \"keyExit\"\n"
          "wait \"你需要退出？\"\n"
          "press \"退出\"\n"
          "wait gone \"正在客厅上播放青石巷人家\"\n"
          // Another episode opens the panel again, with its pause key.
          "tap \"第2集\"\n"
          "wait \"正在客厅上播放青石巷人家\"\n"
          "tap id \"keyPlay\"\n"
          "tap \"详情\"\n"
          "wait \"《青石巷人家》以一座小城的几户人家为线索，描绘了他们二十年间的悲欢离合与邻里温情。\"\n";
    ASSERT_EQ(run(script, server), 0) << m_run.err();
    EXPECT_TRUE(hasPicture("vod-grid.png"));
    EXPECT_TRUE(hasPicture("vod-keys.png"));
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/price type=19"));
    EXPECT_TRUE(server.waitForLog(R"(body={"id":"v2001","rateCode":"SD","seriesCode":"7","source":"vod"})")) << server.readLog();
    EXPECT_TRUE(server.waitForLog(R"(body={"action":"EXIT","keySource":1})")) << server.readLog();
    EXPECT_TRUE(server.waitForLog(R"(body={"id":"v2001","rateCode":"SD","seriesCode":"2","source":"vod"})")) << server.readLog();
    EXPECT_TRUE(server.waitForLog(R"(body={"action":"PAUSE","keySource":1})")) << server.readLog();
}

TEST_P(DetailScreenTest, EachOfThreeVariantsShowsAndPlaysOnTheTv)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string script = "wait screen \"ui::TabBarController\" 60\n"
                               "open \"LMQDetailViewController\" \"vod\" \"v1001\"\n"
                               "wait \"云岭信使\"\n"
                               "wait \"¥ 6.0\"\n"
                               "snapshot vod-three.png\n"
                               // The third tile runs past the edge: the row scrolls to it.
                               "swipe \"高清\" left\n"
                               "snapshot vod-three-scrolled.png\n"
                               "tap \"超清\"\n"
                               "wait \"正在客厅上播放云岭信使\"\n";
    ASSERT_EQ(run(script, server), 0) << m_run.err();
    EXPECT_TRUE(hasPicture("vod-three.png"));
    EXPECT_TRUE(hasPicture("vod-three-scrolled.png"));
    EXPECT_TRUE(server.waitForLog(R"(body={"id":"v1001","rateCode":"UHD","seriesCode":"1","source":"vod"})")) << server.readLog();
}

TEST_P(DetailScreenTest, AnEpisodeOfAnotherSourcePlaysOnThePhone)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const ScreenSize size = GetParam();
    // The player is landscape: a tap in the middle of the picture brings its
    // bars back, with the clip's length and the back button.
    const std::string middle = std::to_string(size.height / 2) + " " + std::to_string(size.width / 2);
    const std::string script = "wait screen \"ui::TabBarController\" 60\n"
                               "open \"LMQDetailViewController\" \"varno\" \"w1201\"\n"
                               "wait \"第12集\"\n"
                               "snapshot varno-grid.png\n"
                               "tap \"详情\"\n"
                               "wait \"《合租屋日记》讲述几个年轻人在大城市打拼、相互陪伴的日常。\"\n"
                               "tap \"手机播放\"\n"
                               "tap \"第3集\"\n"
                               "wait screen \"MobilePlayKitViewController\" 60\n"
                               "wait gone \"正在加载...\" 30\n"
                               "wait gone \"请求播放地址...\" 30\n"
                               "wait gone \"加载中...\" 30\n"
                               "tap " + middle + "\n"
                               "wait \" / 00:00:04\" 60\n"
                               "expect \"合租屋日记\"\n"
                               "snapshot varno-player.png\n"
                               "tap 21 42\n"
                               "wait screen \"LMQDetailViewController\" 60\n"
                               "wait \"第3集\"\n";
    ASSERT_EQ(run(script, server), 0) << m_run.err();
    EXPECT_TRUE(hasPicture("varno-grid.png"));
    EXPECT_TRUE(hasPicture("varno-player.png"));
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/series type=18"));
    // The player plays the third episode of the first source.
    EXPECT_TRUE(server.waitForLog("/media/play/varno/w1201/S1/3-")) << server.readLog();
}

TEST_P(DetailScreenTest, EveryDisplayModeOfEitherSourceLaysOut)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string script = "wait screen \"ui::TabBarController\" 60\n"
                               // "vod", one programme: quality tiles with prices.
                               "open \"LMQDetailViewController\" \"vod\" \"v1002\"\n"
                               "wait \"鲸落之城\"\n"
                               "wait \"¥ 5.0\"\n"
                               "snapshot vod-single.png\n"
                               // "vod", variants the price answer leaves out: free.
                               "open \"LMQDetailViewController\" \"vod\" \"v6901\"\n"
                               "wait \"山河手记\"\n"
                               "wait \"免费\"\n"
                               "snapshot vod-unpriced.png\n"
                               // "vod", one episode a row, no description.
                               "open \"LMQDetailViewController\" \"vod\" \"v6902\"\n"
                               "wait \"第3期\"\n"
                               "snapshot vod-list.png\n"
                               // Another source, one programme: play modes and the source row.
                               "open \"LMQDetailViewController\" \"varno\" \"w1101\"\n"
                               "wait \"外卖骑士\"\n"
                               "wait \"播放源:\"\n"
                               "snapshot varno-single.png\n"
                               // Another source, one a row.
                               "open \"LMQDetailViewController\" \"varno\" \"w1301\"\n"
                               "wait \"第3话\"\n"
                               "snapshot varno-list.png\n";
    ASSERT_EQ(run(script, server), 0) << m_run.err();
    for (const char* picture : { "vod-single.png", "vod-unpriced.png", "vod-list.png", "varno-single.png", "varno-list.png" })
        EXPECT_TRUE(hasPicture(picture)) << picture;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailScreenTest, ::testing::Values(ScreenSize { 320, 568 }, ScreenSize { 375, 667 }),
    [](const ::testing::TestParamInfo<ScreenSize>& param) {
        return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
    });

} // namespace
