// The on-demand tab through the real binary against the demo server: the
// catalogue, a category's first page and the next one pulled up, a filter
// and a sort order that the server applies, a title opening its detail
// (the way back is the screen tests' to drive: the detail's overlay holds
// taps for a moment after its text shows); after a restart with the server down the tab and the
// category show what was cached. Every script waits for what it needs to
// see, never for a fixed time.

#include "support/ClosedPort.h"
#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The on-demand tab's icon in the tab bar (the third of four).
constexpr const char* kVodTabTap = "tap 200 543\n";

class VODScreensTest : public ::testing::Test {
protected:
    void SetUp() override { m_run.writeDefaults({ { "version", 1.0 } }); }

    int run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& env = {})
    {
        const int code = m_run.run(script, baseUrl, env);
        m_err = m_run.err();
        return code;
    }
    std::string file(const char* name) const { return m_run.file(name); }
    bool has(const char* name, const char* text) const { return file(name).find(text) != std::string::npos; }

    test::ScriptedRun m_run { "vod" };
    std::string m_err;
};

TEST_F(VODScreensTest, BrowsesPagesFiltersSortsOpensATitleAndShowsTheCacheWhenTheServerIsDown)
{
    {
        DemoServerProcess server;
        ASSERT_TRUE(server.isRunning()) << server.error();
        // The store empties its reply cache once, at the second launch after
        // it was made: that launch is this one, before anything is browsed.
        ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n", server.baseUrl()), 0) << m_err;
        ASSERT_EQ(run(std::string("wait screen \"ui::TabBarController\" 60\n") + kVodTabTap
                          + "wait \"天合点播\" 60\n"
                            "wait \"网络精选\"\n"
                            "snapshot tab.png\n"
                            "tap \"电影\"\n"
                            "wait \"云岭信使\" 60\n"
                            "snapshot list.png\n"
                            // The second page: its first title is the 22nd.
                            "pull up\n"
                            "scroll \"追光的少年\"\n"
                            // Its poster has come before the filter replaces the list.
                            "wait images 60\n"
                            "dump two-pages.txt\n"
                            "tap \"筛选\"\n"
                            "wait \"排序:\"\n"
                            "snapshot filter.png\n"
                            // 港台 newest first, then the best rated first.
                            "tap \"港台\"\n"
                            "wait \"雾港棋局\" 60\n"
                            "tap \"好评\"\n"
                            "wait \"雪原少年\" 60\n"
                            "dump filtered.txt\n"
                            "snapshot filtered.png\n"
                            "tap \"雪原少年\"\n"
                            "wait screen \"LMQDetailViewController\" 60\n"
                            "wait \"《雪原少年》是一部2019年的影片，讲述了平凡人在不平凡日子里的相互守望。\" 60\n"
                            "snapshot detail.png\n",
                      server.baseUrl()),
            0)
            << m_err;
        EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/index type=3"));
        EXPECT_TRUE(server.waitForLog("cateId=1 pageNo=1 pageSize=21 order=0 conditions=- total=74 returned=21"));
        EXPECT_TRUE(server.waitForLog("cateId=1 pageNo=2 pageSize=21 order=0 conditions=- total=74 returned=21"));
        EXPECT_TRUE(server.waitForLog("pageNo=1 pageSize=21 order=1 conditions=area:2,year:0,orders:1 total=10"));
        EXPECT_TRUE(server.waitForLog("pageNo=1 pageSize=21 order=3 conditions=area:2,year:0,orders:3 total=10"));
        EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/detail type=5"));
        EXPECT_TRUE(server.waitForLog("GET /media/image/poster/v1022.png"));
    }
    // Two pages of films, then only those of 港台.
    EXPECT_TRUE(has("two-pages.txt", "追光的少年"));
    EXPECT_FALSE(has("filtered.txt", "云岭信使")) << file("filtered.txt");
    EXPECT_TRUE(has("filtered.txt", "松针与雪"));

    // Restarted with the server down: the catalogue and the category from the cache.
    const test::ClosedPort down;
    // The cached catalogue shows at once, under the refresh strip: the tap
    // waits for the failed request's strip to have gone and the list to be
    // still, or the list moving back under the finger takes the tap.
    ASSERT_EQ(run("open \"LMQVODViewController\"\n"
                  "wait \"网络精选\" 30\n"
                  "wait gone \"正在刷新…\" 30\n"
                  "wait still\n"
                  "snapshot tab-offline.png\n"
                  "tap \"电影\"\n"
                  "wait \"雪原少年\" 60\n"
                  "dump list-offline.txt\n"
                  "snapshot list-offline.png\n",
                  down.baseUrl()),
        0)
        << m_err;
    EXPECT_TRUE(has("list-offline.txt", "长桥旅人"));
    for (const char* picture : { "tab.png", "list.png", "filter.png", "filtered.png", "detail.png", "tab-offline.png",
             "list-offline.png" })
        EXPECT_GT(fs::file_size(m_run.folder() / picture), 0u) << picture;
}

TEST_F(VODScreensTest, TheTabAListAndTheFilterPanelOnALargerScreen)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "tap 234 642\n"
                  "wait \"天合点播\" 60\n"
                  "wait \"网络精选\"\n"
                  "snapshot tab-375.png\n"
                  "tap \"电视剧\"\n"
                  "wait \"青石巷人家\" 60\n"
                  "snapshot list-375.png\n"
                  "tap \"筛选\"\n"
                  "wait \"排序:\"\n"
                  "snapshot filter-375.png\n",
                  server.baseUrl(), { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }),
        0)
        << m_err;
    for (const char* picture : { "tab-375.png", "list-375.png", "filter-375.png" })
        EXPECT_GT(fs::file_size(m_run.folder() / picture), 0u) << picture;
}

} // namespace
