// The player through the real binary: `skarvo --headless --script` against
// the demo server opens the player for a live channel and for an episode of
// a programme (through the test-only opening screen), waits until the clip
// really plays through libmpv, shows the bars with the clip's length, opens
// the episode panel, and leaves; the programme's play-history row is then in
// the store and reached the server. Every script waits for what it needs to
// see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/RawDb.h"
#include "support/ReadFile.h"
#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
                         "wait screen \"MobilePlayKitViewController\" 20\n";
    // Each bubble gives way to the next in the same turn, the last to the
    // picture once the clip is prepared.
    for (const auto& bubble : bubbles)
        script += "wait gone \"" + bubble + "\" 30\n";
    return script;
}

class PlayerScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-player-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::create_directories(m_folder / "home" / "config");
        // Not a first run: no guide.
        std::ofstream(m_folder / "home" / "config" / "defaults.json") << R"({"version": 1.0})";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    int run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& moreEnv = {})
    {
        const fs::path file = m_folder / "steps.txt";
        std::ofstream(file) << script;
        std::vector<std::string> env { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_API_HOST=" + baseUrl,
            "SKARVO_UPLOAD_HOST=" + baseUrl, "SKARVO_NETWORK=wifi" };
        env.insert(env.end(), moreEnv.begin(), moreEnv.end());
        SkarvoProcess skarvo;
        if (!skarvo.start({ "--headless", "--script", file.string() }, env, m_folder.string())) {
            m_err = skarvo.error();
            return -1;
        }
        const int code = skarvo.wait(180);
        m_err = skarvo.err();
        return code;
    }

    fs::path store() const
    {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder / "home", ec)) {
            if (entry.path().filename() == "lmq.db")
                return entry.path();
        }
        return {};
    }

    std::string dump(const char* name) const { return test::readFile(m_folder / name); }

    fs::path m_folder;
    std::string m_err;
};

TEST_F(PlayerScreensTest, ALiveChannelPlaysShowsItsBarsAndLeavesNoHistory)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string script = openAndPlay("live/c101/天合综合", { "正在加载...", "加载中..." })
        + "tap 284 170\n"
          "wait \" / 00:00:04\" 10\n"
          "expect \"天合综合\"\n"
          "snapshot live.png\n"
          "dump live.txt\n"
          "tap 21 42\n"
          "wait screen \"PlayerTrialViewController\" 10\n";
    ASSERT_EQ(run(script, server.baseUrl()), 0) << m_err;

    const std::string tree = dump("live.txt");
    EXPECT_EQ(tree.find("选集"), std::string::npos) << "a channel has no episode choice";
    EXPECT_GT(fs::file_size(m_folder / "live.png"), 0u);
    const std::string log = server.readLog();
    EXPECT_NE(log.find("vod/url"), std::string::npos) << log;
    EXPECT_NE(log.find("/media/play/live/c101/hd.mkv"), std::string::npos) << "the default entry is fetched\n" << log;
    EXPECT_EQ(log.find("history/add"), std::string::npos) << log;
}

TEST_F(PlayerScreensTest, AnEpisodePlaysItsPanelsOpenAndLeavingStoresTheHistoryRow)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const std::string script = openAndPlay("varno/w1201", { "正在加载...", "请求播放地址...", "加载中..." })
        + "tap 333 200\n"
          "wait \" / 00:00:04\" 10\n"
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
          "wait screen \"PlayerTrialViewController\" 10\n";
    ASSERT_EQ(run(script, server.baseUrl(), { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }), 0) << m_err;

    const std::string log = server.readLog();
    EXPECT_NE(log.find("vod/series"), std::string::npos) << log;
    EXPECT_NE(log.find("/media/play/varno/w1201/S1/1-hd.mkv"), std::string::npos) << log;
    ASSERT_TRUE(server.waitForLog("history/add")) << log;

    const fs::path db = store();
    ASSERT_FALSE(db.empty());
    test::RawDb raw(db.string());
    EXPECT_EQ(raw.value("select count(*) from lmq_play_history"), "1");
    EXPECT_EQ(raw.value("select id || ' ' || source || ' ' || title || ' ' || rateCode || ' ' || seriesCode from lmq_play_history"),
        "w1201 varno 合租屋日记 高清 第1集");
}

} // namespace
