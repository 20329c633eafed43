// Search, voice search and play history through the real binary against the
// demo server: a keyword searched, paged and opened, and kept in the search
// history over a restart; the play history showing a title played earlier;
// a spoken phrase with one hit opening its page, one with several filling
// the search screen, and a phrase spoken into a WAV file heard by the real
// recogniser. Scripts wait for what they need to see, never for a fixed time.
// Snapshots are kept in the build folder's snapshots/search for people to look at.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"
#include "support/SpokenPhrase.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The Home tab's header: its search field, its voice button and its play
// history button; and the search screen's own voice button at the right end
// of its search box (in front of the tab's, which it covers).
constexpr const char* kTabBar = "wait screen \"ui::TabBarController\" 60\n";
constexpr const char* kHeaderSearchTap = "tap id \"search\"\n";
constexpr const char* kHeaderVoiceTap = "tap id \"voice\"\n";
constexpr const char* kHeaderHistoryTap = "tap id \"playHistory\"\n";
constexpr const char* kSearchVoiceTap = "tap id \"voice\"\n";

class SearchScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_run.writeDefaults({ { "version", 1.0 } });
        ASSERT_TRUE(m_server.isRunning()) << m_server.error();
    }

    int run(const std::string& script, const std::vector<std::string>& env = {})
    {
        const int code = m_run.run(script, m_server.baseUrl(), env);
        m_err = m_run.err();
        return code;
    }

    // Keeps the run's snapshots where a person can open them.
    void keep(const std::vector<std::string>& pictures)
    {
        const fs::path kept = fs::path(SKARVO_SNAPSHOT_DIR) / "search";
        fs::create_directories(kept);
        for (const auto& picture : pictures) {
            const fs::path made = m_run.folder() / picture;
            ASSERT_TRUE(fs::exists(made)) << picture;
            EXPECT_GT(fs::file_size(made), 0u) << picture;
            fs::copy_file(made, kept / picture, fs::copy_options::overwrite_existing);
        }
    }

    static std::vector<std::string> largeScreen() { return { "SKARVO_SCREEN_WIDTH=375", "SKARVO_SCREEN_HEIGHT=667" }; }

    DemoServerProcess m_server;
    test::ScriptedRun m_run { "search" };
    std::string m_err;
};

TEST_F(SearchScreensTest, AKeywordIsSearchedPagedOpenedAndKeptOverARestart)
{
    // Page 1 ends with "Mountain News"; pulling the list's foot brings page 2,
    // which starts with "River News".
    ASSERT_EQ(run(std::string(kTabBar) + kHeaderSearchTap
                  + "wait screen \"LMQSearchViewController\"\n"
                    "type \"news\"\n"
                    "submit\n"
                    "wait \"Sports News\"\n"
                    "wait images\n"
                    "snapshot search-results.png\n"
                    "scroll \"Mountain News\"\n"
                    "pull up\n"
                    "wait \"River News\"\n"
                    "scroll \"Family News\"\n"
                    "tap \"Family News\"\n"
                    "wait screen \"LMQDetailViewController\"\n"
                    "wait \"Family News\"\n"),
        0)
        << m_err;
    EXPECT_TRUE(m_server.waitForLog("POST /orvel-web/api/vod/detail")) << m_server.readLog();

    // After a restart the history pane lists the keyword; a tap searches it again.
    ASSERT_EQ(run(std::string(kTabBar)
                  + "open \"LMQSearchViewController\"\n"
                    "wait \"搜索历史\"\n"
                    "wait \"news\"\n"
                    "snapshot search-history.png\n"
                    "tap \"news\"\n"
                    "wait \"Sports News\"\n"),
        0)
        << m_err;
    ASSERT_EQ(run(std::string(kTabBar)
                      + "open \"LMQSearchViewController\"\n"
                        "wait \"news\"\n"
                        "snapshot search-history-375.png\n"
                        "tap \"news\"\n"
                        "wait \"Sports News\"\n"
                        "wait images\n"
                        "snapshot search-results-375.png\n",
                  largeScreen()),
        0)
        << m_err;
    keep({ "search-results.png", "search-history.png", "search-history-375.png", "search-results-375.png" });
}

TEST_F(SearchScreensTest, ThePlayHistoryShowsATitlePlayedEarlier)
{
    // A first run logs the device in; then a programme is played, as the
    // player records it when the user leaves it.
    ASSERT_EQ(run(kTabBar), 0) << m_err;
    const auto uid = m_run.defaults().value("lmq_user_id", std::int64_t { 0 });
    ASSERT_GT(uid, 0) << m_run.defaults().dump();
    httplib::Client client("127.0.0.1", m_server.port());
    const nlohmann::json envelope { { "head", { { "uid", uid }, { "stbId", 86001001 } } },
        { "body", { { "id", "v6001" }, { "source", "vod" }, { "title", "Sports News" }, { "rateCode", "HD" },
                      { "seriesCode", "2" }, { "cateId", 6 }, { "playTime", 125 } } } };
    auto added = client.Post("/orvel-web/api/history/add", envelope.dump(), "application/json");
    ASSERT_TRUE(added);
    ASSERT_EQ(nlohmann::json::parse(added->body)["result"]["code"], 1) << added->body;

    ASSERT_EQ(run(std::string(kTabBar) + kHeaderHistoryTap
                  + "wait \"Sports News\"\n"
                    "expect \"今天\"\n"
                    "expect \"鲸落之城\"\n"
                    "wait images\n"
                    "snapshot play-history.png\n"),
        0)
        << m_err;
    ASSERT_EQ(run(std::string(kTabBar)
                      + "open \"LMQPlayHistoryViewController\"\n"
                        "wait \"Sports News\"\n"
                        "wait images\n"
                        "snapshot play-history-375.png\n",
                  largeScreen()),
        0)
        << m_err;
    keep({ "play-history.png", "play-history-375.png" });
}

TEST_F(SearchScreensTest, APhraseWithOneHitOpensItsPageAndOneWithSeveralFillsTheSearchScreen)
{
    // The page opens over the voice screen as soon as the reply is read.
    ASSERT_EQ(run(std::string(kTabBar) + kHeaderVoiceTap
                      + "wait screen \"LMQDetailViewController\"\n"
                        "wait \"The Weather News\"\n",
                  { "SKARVO_SPEECH_PHRASE=the weather news" }),
        0)
        << m_err;

    // Several hits: the tab opens a search screen with them; its own voice
    // button then shows the next reply in place.
    ASSERT_EQ(run(std::string(kTabBar) + kHeaderVoiceTap
                      + "wait screen \"LMQSearchViewController\"\n"
                        "wait \"Morning News\"\n"
                        "expect \"news\"\n"
                        "wait images\n"
                        "snapshot voice-several.png\n"
                      + kSearchVoiceTap
                      + "wait screen \"LMQVoiceViewController\"\n"
                        "wait screen \"LMQSearchViewController\"\n"
                        "wait \"Morning News\"\n",
                  { "SKARVO_SPEECH_PHRASE=news" }),
        0)
        << m_err;

    // Nothing matches: the voice screen says so and waits for another try.
    for (const auto& [size, env] : { std::pair { std::string(), std::vector<std::string> {} },
             std::pair { std::string("-375"), largeScreen() } }) {
        auto withPhrase = env;
        withPhrase.push_back("SKARVO_SPEECH_PHRASE=zebra crossing");
        ASSERT_EQ(run(std::string(kTabBar)
                          + "open \"LMQVoiceViewController\"\n"
                            "wait \"对不起，无数据，请重新找一个\"\n"
                            "wait images\n"
                            "snapshot voice"
                          + size + ".png\n",
                      withPhrase),
            0)
            << m_err;
    }
    keep({ "voice-several.png", "voice.png", "voice-375.png" });
}

TEST_F(SearchScreensTest, APhraseSpokenIntoAWavFileIsHeardByTheRecogniserAndOpensItsPage)
{
    const std::string wav = test::spokenPhrase((m_run.folder() / "audio").string(), "sports news", "sports");
    ASSERT_FALSE(wav.empty()) << "espeak-ng and sox (packages espeak-ng, sox) are needed";
    ASSERT_EQ(run(std::string(kTabBar) + "open \"LMQSearchViewController\"\n" + kSearchVoiceTap
                      + "wait screen \"LMQDetailViewController\" 60\n"
                        "wait \"Sports News\"\n",
                  { "SKARVO_SPEECH_AUDIO=" + wav }),
        0)
        << m_err;
}

} // namespace
