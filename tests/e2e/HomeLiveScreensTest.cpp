// The Home and Live tabs through the real binary against the demo server:
// banners and category rows with their pictures, the carousel turning by a
// swipe and by itself, a tile opening its page, the same page from the cache
// when the server cannot give the index after a restart; the Live tab's groups, a channel
// page with today's guide, another day, the TV switched to the channel under the page's
// overlay, and the TV following a swipe.
// Every script waits for what it needs to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Live tab's icon in the tab bar of the 320 x 568 screen.
constexpr const char* kLiveTabTap = "tap 120 543\n";

class HomeLiveScreensTest : public ::testing::Test {
protected:
    void SetUp() override { m_run.writeDefaults({ { "version", 1.0 } }); }

    int run(const std::string& script, const DemoServerProcess& server)
    {
        const int code = m_run.run(script, server.baseUrl());
        m_err = m_run.err();
        return code;
    }
    std::string file(const char* name) const { return m_run.file(name); }

    test::ScriptedRun m_run { "home-live" };
    std::string m_err;
};

TEST_F(HomeLiveScreensTest, HomeShowsTheIndexTurnsTheBannersAndKeepsThePageForTheNextStart)
{
    {
        DemoServerProcess server;
        ASSERT_TRUE(server.isRunning()) << server.error();
        // The store's second opening empties the reply cache once: a first
        // run takes it there.
        ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n", server), 0) << m_err;
        ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                      "wait \"热播电影\" 60\n"
                      "expect \"独家首播《鲸落之城》\"\n"
                      "snapshot home.png\n"
                      // A swipe turns to the next banner...
                      "swipe \"独家首播《鲸落之城》\" left\n"
                      "wait \"《青石巷人家》全集上线\" 60\n"
                      // ...and from there the carousel turns by itself every 4 s.
                      "wait \"网络热剧《合租屋日记》\" 60\n"
                      // The banners' and the first row's pictures have come.
                      "wait images 60\n"
                      "scroll \"活动专区\"\n"
                      "tap \"暑期观影季\"\n"
                      "wait screen \"LMQWebDetailViewController\" 60\n"
                      // The page's answer shows: its request went out.
                      "wait \"七月一日至八月三十一日，天合点播的部分高清影片限时免费。\" 60\n",
                      server),
            0)
            << m_err;
        EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/index/list type=2"));
        EXPECT_TRUE(server.waitForLog("GET /media/image/banner/v1002.png"));
        EXPECT_TRUE(server.waitForLog("GET /media/image/tile/v1001.png"));
        EXPECT_TRUE(server.waitForLog("POST /orvel-web/page/summer"));
        EXPECT_GT(fs::file_size(m_run.folder() / "home.png"), 0u);
    }

    // The next start: the server cannot give the index; the page of last
    // time shows from the cache.
    DemoServerProcess down({ "--unavailable", "index/list" });
    ASSERT_TRUE(down.isRunning()) << down.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "wait \"热播电影\" 60\n"
                  "expect \"独家首播《鲸落之城》\"\n"
                  "scroll \"活动专区\"\n"
                  "snapshot home-cached.png\n",
                  down),
        0)
        << m_err;
    EXPECT_TRUE(down.waitForLog("POST /orvel-web/api/index/list type=2"));
}

TEST_F(HomeLiveScreensTest, LiveFiltersByGroupAndAChannelPageShowsItsGuideAndSwitchesTheTV)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(run(std::string("wait screen \"ui::TabBarController\" 60\n") + kLiveTabTap
                      + "wait \"天合综合\" 60\n"
                        "snapshot live.png\n"
                        "tap \"卫视\"\n"
                        "wait \"星海卫视\"\n"
                        "dump satellite.txt\n"
                        "tap \"星海卫视\"\n"
                        "wait screen \"LMQLiveDetailViewController\"\n"
                        "wait \"正在播放\" 60\n"
                        "snapshot channel.png\n"
                        "tap \"明天\"\n"
                        "wait \"00:00\" 60\n"
                        "snapshot channel-tomorrow.png\n"
                        // The first TV switch of the run: the hint, tapped away,
                        // then the overlay while the linked box 客厅 switches.
                        "tap \"电视\"\n"
                        "tap 160 300\n"
                        "wait \"正在客厅上播放星海卫视\"\n"
                        "snapshot channel-tv.png\n"
                        "wait gone \"正在客厅上播放星海卫视\" 30\n"
                        // A swipe onto 云岭卫视, a channel without "电视": the TV follows.
                        "drag 300 150 40 150\n"
                        "wait \"正在为您在客厅上播放\" 30\n"
                        "wait gone \"正在为您在客厅上播放\" 30\n",
                  server),
        0)
        << m_err;
    // Only satellite channels in the group.
    EXPECT_EQ(file("satellite.txt").find("天合综合"), std::string::npos) << file("satellite.txt");
    EXPECT_GT(fs::file_size(m_run.folder() / "channel-tv.png"), 1000u);
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/live/bill type=7"));
    EXPECT_TRUE(server.waitForLog("/remote/switching ", 2));
    const std::string log = server.readLog();
    // The channels the TV was switched to, in order.
    std::vector<std::string> switched;
    for (std::size_t at = log.find("/remote/switching "); at != std::string::npos; at = log.find("/remote/switching ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::size_t id = line.find(R"("id":")");
        if (id != std::string::npos)
            switched.push_back(line.substr(id + 6, line.find('"', id + 6) - id - 6));
    }
    EXPECT_EQ(switched, (std::vector<std::string> { "c201", "c202" })) << log;
}

// The overlay over the channel page on the larger phone.
TEST_F(HomeLiveScreensTest, TheTVOverlayFitsTheLargerPhone)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(m_run.run("wait screen \"ui::TabBarController\" 60\n"
                        "open \"LMQLiveViewController\"\n"
                        "wait \"卫视\" 20\n"
                        "tap \"卫视\"\n"
                        "wait \"星海卫视\" 20\n"
                        "tap \"星海卫视\"\n"
                        "wait screen \"LMQLiveDetailViewController\"\n"
                        "wait \"正在播放\" 20\n"
                        "tap \"电视\"\n"
                        "tap 187 333\n"
                        "wait \"正在客厅上播放星海卫视\"\n"
                        "snapshot channel-tv-375.png\n",
                  server.baseUrl(), { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }),
        0)
        << m_run.err();
    EXPECT_GT(fs::file_size(m_run.folder() / "channel-tv-375.png"), 1000u);
}

} // namespace
