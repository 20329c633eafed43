// The player through the real binary: `skarvo --headless --script` against
// the demo server opens the player as a user does, for a live channel from
// its channel page and for an episode from the programme detail, waits until
// the clip really plays through libmpv, shows the bars with the clip's
// length, opens the episode panel, and leaves; the programme's play-history
// row is then in the store and reached the server. Every script waits for
// what it needs to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/RawDb.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Live tab's icon in the tab bar of the 320 x 568 screen.
constexpr const char* kPlayerLiveTabTap = "tap 120 543\n";

// Waits through the player's bubbles until the clip plays: each gives way to
// the next in the same turn, the last to the picture once the clip is
// prepared.
std::string waitForThePicture(const std::vector<std::string>& bubbles)
{
    std::string script = "wait screen \"MobilePlayKitViewController\" 60\n";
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
    // The channel's page, from the Live tab; "手机" plays it on the phone.
    const std::string script = std::string("wait screen \"ui::TabBarController\" 60\n") + kPlayerLiveTabTap
        + "wait \"天合综合\" 20\n"
          "tap \"天合综合\"\n"
          "wait screen \"LMQLiveDetailViewController\"\n"
          "wait \"正在播放\" 20\n"
          "tap \"手机\"\n"
        + waitForThePicture({ "正在加载...", "加载中..." })
        + "tap 284 170\n"
          "wait \" / 00:00:04\" 30\n"
          "expect \"天合综合\"\n"
          "snapshot live.png\n"
          "dump live.txt\n"
          "tap 21 42\n"
          "wait screen \"LMQLiveDetailViewController\" 60\n";
    ASSERT_EQ(run(script, server.baseUrl()), 0) << m_run.err();

    const std::string tree = m_run.file("live.txt");
    EXPECT_EQ(tree.find("选集"), std::string::npos) << "a channel has no episode choice";
    EXPECT_GT(fs::file_size(m_run.folder() / "live.png"), 0u);
    EXPECT_TRUE(server.waitForLog("vod/url")) << server.readLog();
    EXPECT_TRUE(server.waitForLog("/media/play/live/c101/hd.mkv")) << "the default entry is fetched\n" << server.readLog();
    EXPECT_EQ(server.readLog().find("history/add"), std::string::npos) << server.readLog();
}

TEST_F(PlayerScreensTest, AnEpisodePlaysItsPanelsOpenAndLeavingStoresTheHistoryRow)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_TRUE(clipIsReady(server));
    // The programme's detail, as a list of titles opens it; its first episode
    // is played on the phone.
    const std::string script = std::string("wait screen \"ui::TabBarController\" 60\n"
                                           "open \"LMQDetailViewController\" \"varno\" \"w1201\"\n"
                                           "wait \"第12集\"\n"
                                           "tap \"详情\"\n"
                                           "wait \"《合租屋日记》讲述几个年轻人在大城市打拼、相互陪伴的日常。\"\n"
                                           "tap \"手机播放\"\n"
                                           "tap \"第1集\"\n")
        + waitForThePicture({ "正在加载...", "请求播放地址...", "加载中..." })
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
          "wait screen \"LMQDetailViewController\" 60\n";
    ASSERT_EQ(run(script, server.baseUrl(), { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }), 0) << m_run.err();

    EXPECT_TRUE(server.waitForLog("vod/series")) << server.readLog();
    EXPECT_TRUE(server.waitForLog("/media/play/varno/w1201/S1/1-hd.mkv")) << server.readLog();
    // Sent as the player was left: the run ends once it is answered.
    ASSERT_TRUE(server.waitForLog("history/add")) << server.readLog();

    const fs::path db = m_run.store();
    ASSERT_FALSE(db.empty());
    test::RawDb raw(db.string());
    EXPECT_EQ(raw.value("select count(*) from lmq_play_history"), "1");
    EXPECT_EQ(raw.value("select id || ' ' || source || ' ' || title || ' ' || rateCode || ' ' || seriesCode from lmq_play_history"),
        "w1201 varno 合租屋日记 高清 第1集");
}

} // namespace
