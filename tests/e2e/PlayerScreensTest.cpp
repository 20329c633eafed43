// The player through the real binary: `skarvo --headless --script` against
// the demo server opens the player for a live channel and for an episode of
// a programme (through the test-only opening screen), waits until the clip
// really plays through libmpv, shows the bars with the clip's length, opens
// the episode panel, and leaves; the programme's play-history row is then in
// the store and reached the server. Every script waits for what it needs to
// see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/RawDb.h"
#include "support/ScriptedRun.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens the player for what `entry` names ("live/ID/TITLE" or "SOURCE/ID")
// from the tab bar, and waits through its bubbles until the clip plays.
std::string openAndPlay(const std::string& entry, const std::vector<std::string>& bubbles)
{
    std::string script = "wait screen \"ui::TabBarController\" 60\n"
                         "open \"PlayerTrialViewController\"\n"
                         "tap \"来源/编号\"\n"
                         "type \"" + entry + "\"\n"
                         "submit\n"
                         "wait screen \"MobilePlayKitViewController\" 60\n";
    // Each bubble gives way to the next in the same turn, the last to the
    // picture once the clip is prepared.
    for (const auto& bubble : bubbles)
        script += "wait gone \"" + bubble + "\" 30\n";
    return script;
}

// The demo server encodes its clip on first use, which on a busy machine
// can take longer than the player waits for a stream to open: the test
// asks for it once first, with time to spare.
bool clipIsReady(const DemoServerProcess& server)
{
    httplib::Client client("127.0.0.1", server.port());
    client.set_connection_timeout(5);
    client.set_read_timeout(180);
    auto reply = client.Get("/media/play/warm/1.mkv", { { "Range", "bytes=0-15" } });
    return reply && (reply->status == 200 || reply->status == 206);
}

class PlayerScreensTest : public ::testing::Test {
protected:
    // Not a first run: no guide.
    void SetUp() override { m_run.writeDefaults({ { "version", 1.0 } }); }

    // The player's runs wait for the clip through libmpv: more time than most.
    int run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& moreEnv = {})
    {
        return m_run.run(script, baseUrl, moreEnv, 180);
    }

    test::ScriptedRun m_run { "player" };
};

TEST_F(PlayerScreensTest, ALiveChannelPlaysShowsItsBarsAndLeavesNoHistory)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_TRUE(clipIsReady(server));
    const std::string script = openAndPlay("live/c101/天合综合", { "正在加载...", "加载中..." })
        + "tap 284 170\n"
          "wait \" / 00:00:04\" 30\n"
          "expect \"天合综合\"\n"
          "snapshot live.png\n"
          "dump live.txt\n"
          "tap 21 42\n"
          "wait screen \"PlayerTrialViewController\" 60\n";
    ASSERT_EQ(run(script, server.baseUrl()), 0) << m_run.err();

    const std::string tree = m_run.file("live.txt");
    EXPECT_EQ(tree.find("选集"), std::string::npos) << "a channel has no episode choice";
    EXPECT_GT(fs::file_size(m_run.folder() / "live.png"), 0u);
    const std::string log = server.readLog();
    EXPECT_NE(log.find("vod/url"), std::string::npos) << log;
    EXPECT_NE(log.find("/media/play/live/c101/hd.mkv"), std::string::npos) << "the default entry is fetched\n" << log;
    EXPECT_EQ(log.find("history/add"), std::string::npos) << log;
}

TEST_F(PlayerScreensTest, AnEpisodePlaysItsPanelsOpenAndLeavingStoresTheHistoryRow)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_TRUE(clipIsReady(server));
    const std::string script = openAndPlay("varno/w1201", { "正在加载...", "请求播放地址...", "加载中..." })
        + "tap 333 200\n"
          "wait \" / 00:00:04\" 30\n"
          "expect \"合租屋日记\"\n"
          "expect \"源一\"\n"
          "expect \"高清\"\n"
          "snapshot episode.png\n"
          "tap \"选集\"\n"
          "expect \"第12集\"\n"
          "snapshot episodes.png\n"
          "tap \"源一\"\n"
          "expect \"源二\"\n"
          "snapshot sources.png\n"
          "tap \"高清\"\n"
          "expect \"流畅\"\n"
          "snapshot qualities.png\n"
          "tap 21 42\n"
          "wait screen \"PlayerTrialViewController\" 60\n";
    ASSERT_EQ(run(script, server.baseUrl(), { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }), 0) << m_run.err();

    const std::string log = server.readLog();
    EXPECT_NE(log.find("vod/series"), std::string::npos) << log;
    EXPECT_NE(log.find("/media/play/varno/w1201/S1/1-hd.mkv"), std::string::npos) << log;
    ASSERT_TRUE(server.waitForLog("history/add")) << log;

    const fs::path db = m_run.store();
    ASSERT_FALSE(db.empty());
    test::RawDb raw(db.string());
    EXPECT_EQ(raw.value("select count(*) from lmq_play_history"), "1");
    EXPECT_EQ(raw.value("select id || ' ' || source || ' ' || title || ' ' || rateCode || ' ' || seriesCode from lmq_play_history"),
        "w1201 varno 合租屋日记 高清 第1集");
}

} // namespace
