// The programme detail through the real binary against the demo server, on
// the phone's two screen sizes: a "vod" series (grid of episodes, prices,
// play on the TV, a key of the key panel), a title of another source (tabs,
// description), and each other display mode, with snapshots of each. The
// detail is opened by the script's `open` step with its source and id, as
// the screens that list titles open it. Every script waits for what it needs
// to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-detail-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Not the first run.
        fs::create_directories(m_folder / "home" / "config");
        std::ofstream(m_folder / "home" / "config" / "defaults.json") << R"({"version": 1.0})";
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!::testing::Test::HasFailure())
            fs::remove_all(m_folder, ec);
    }

    int run(const std::string& script, const DemoServerProcess& server)
    {
        const fs::path file = m_folder / "steps.txt";
        std::ofstream(file) << script;
        const ScreenSize size = GetParam();
        std::vector<std::string> env { "SKARVO_HOME=" + (m_folder / "home").string(),
            "SKARVO_API_HOST=" + server.baseUrl(), "SKARVO_UPLOAD_HOST=" + server.baseUrl(), "SKARVO_NETWORK=wifi",
            "SKARVO_SCREEN_WIDTH=" + std::to_string(size.width), "SKARVO_SCREEN_HEIGHT=" + std::to_string(size.height) };
        SkarvoProcess skarvo;
        if (!skarvo.start({ "--headless", "--script", file.string() }, env, m_folder.string())) {
            m_err = skarvo.error();
            return -1;
        }
        const int code = skarvo.wait(180);
        m_err = skarvo.err();
        return code;
    }

    bool hasPicture(const std::string& name) const
    {
        std::error_code ec;
        return fs::file_size(m_folder / name, ec) > 1000;
    }

    fs::path m_folder;
    std::string m_err;
};

TEST_P(DetailScreenTest, AVodSeriesPlaysOnTheTvAndTakesAKey)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    const ScreenSize size = GetParam();
    // The key panel's play key (now its pause key) at the middle of the panel.
    const double scale = size.width / 320.0;
    const double playX = 6.5 * scale + (size.width - 13 * scale) / 2;
    const double playY = 20 + 44 * scale + 25 * scale + 41 * scale;
    const std::string script = std::string("wait screen \"ui::TabBarController\" 60\n"
                                           "open \"LMQDetailViewController\" \"vod\" \"v2001\"\n"
                                           "wait \"青石巷人家\"\n"
                                           "wait \"第1集\"\n"
                                           "wait \"¥ 1.0/集\"\n"
                                           "snapshot vod-grid.png\n"
                                           "tap \"第7集\"\n"
                                           "wait \"正在客厅上播放青石巷人家\"\n"
                                           "snapshot vod-keys.png\n")
        + "tap " + std::to_string(playX) + " " + std::to_string(playY) + "\n"
        + "tap \"详情\"\n"
          "wait \"《青石巷人家》以一座小城的几户人家为线索，描绘了他们二十年间的悲欢离合与邻里温情。\"\n";
    ASSERT_EQ(run(script, server), 0) << m_err;
    EXPECT_TRUE(hasPicture("vod-grid.png"));
    EXPECT_TRUE(hasPicture("vod-keys.png"));
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/price type=19"));
    EXPECT_TRUE(server.waitForLog(R"(body={"id":"v2001","rateCode":"SD","seriesCode":"7","source":"vod"})")) << server.readLog();
    EXPECT_TRUE(server.waitForLog(R"(body={"action":"PAUSE","keySource":1})")) << server.readLog();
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
                               // "vod", one episode a row, no description.
                               "open \"LMQDetailViewController\" \"vod\" \"v6002\"\n"
                               "wait \"第3期\"\n"
                               "snapshot vod-list.png\n"
                               // Another source, one programme: play modes and the source row.
                               "open \"LMQDetailViewController\" \"varno\" \"w1101\"\n"
                               "wait \"外卖骑士\"\n"
                               "wait \"播放源:\"\n"
                               "snapshot varno-single.png\n"
                               // Another source, grid: switching tabs.
                               "open \"LMQDetailViewController\" \"varno\" \"w1201\"\n"
                               "wait \"第12集\"\n"
                               "snapshot varno-grid.png\n"
                               "tap \"详情\"\n"
                               "wait \"《合租屋日记》讲述几个年轻人在大城市打拼、相互陪伴的日常。\"\n"
                               "tap \"手机播放\"\n"
                               "wait \"第1集\"\n"
                               // Another source, one a row.
                               "open \"LMQDetailViewController\" \"varno\" \"w1301\"\n"
                               "wait \"第3集\"\n"
                               "snapshot varno-list.png\n";
    ASSERT_EQ(run(script, server), 0) << m_err;
    for (const char* picture : { "vod-single.png", "vod-list.png", "varno-single.png", "varno-grid.png", "varno-list.png" })
        EXPECT_TRUE(hasPicture(picture)) << picture;
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/vod/series type=18"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailScreenTest, ::testing::Values(ScreenSize { 320, 568 }, ScreenSize { 375, 667 }),
    [](const ::testing::TestParamInfo<ScreenSize>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
