// The start-up screens through the real binary: `skarvo --headless --script`
// against the demo server shows the launch image and then the tab bar, the
// guide on a first run (paged by a finger at a real finger's pace), the
// update offer of the login reply, and the retry page while the server is
// down or the phone has no network, whose "重新加载" tries again. Every
// script waits for what it needs to see, never for a fixed time.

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

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class StartupScreensTest : public ::testing::Test {
protected:
    // A run that is not the first: the first-run mark is in the defaults.
    void markAsRun() { m_run.writeDefaults({ { "version", 1.0 } }); }

    // Runs the script to its end against the server at `baseUrl`; answers the
    // exit code (standard error in m_err).
    int run(const std::string& script, const std::string& baseUrl, const std::vector<std::string>& moreEnv = {})
    {
        const int code = m_run.run(script, baseUrl, moreEnv);
        m_err = m_run.err();
        return code;
    }

    std::string appLog() const { return m_run.appLog(); }
    std::string dump(const char* name) const { return m_run.file(name); }

    test::ScriptedRun m_run { "startup" };
    std::string m_err;
};

TEST_F(StartupScreensTest, LaunchImageWaitsForTheLoginThenTheTabBarComes)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    markAsRun();
    ASSERT_EQ(run("dump launch.txt\n"
                  "wait screen \"ui::TabBarController\" 60\n"
                  "dump tabs.txt\n"
                  "snapshot tabs.png\n",
                  server.baseUrl()),
        0)
        << m_err;

    const std::string launch = dump("launch.txt");
    EXPECT_NE(launch.find("ui::ImageView (0 0 320 568)"), std::string::npos) << launch;
    EXPECT_NE(launch.find("rotating=1s"), std::string::npos) << launch;
    EXPECT_EQ(count(launch, "TabBarItemView"), 0u) << launch;
    const std::string tabs = dump("tabs.txt");
    EXPECT_EQ(count(tabs, "TabBarItemView"), 4u) << tabs;
    EXPECT_GT(fs::file_size(m_run.folder() / "tabs.png"), 0u);
    EXPECT_NE(appLog().find("showing the tab bar"), std::string::npos);
}

TEST_F(StartupScreensTest, FirstRunGuideSwipedAtAFingersPaceEntersOnATapRightAfter)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    // The enter button is tapped 0.6 s after each swipe: the pager has come
    // to rest on its page by then, so the tap reaches the button.
    ASSERT_EQ(run("dump guide.txt\n"
                  "drag 300 300 20 300\n"
                  "wait 0.6\n"
                  "drag 300 300 20 300\n"
                  "wait 0.6\n"
                  "dump last-page.txt\n"
                  "tap 160 470\n"
                  "wait screen \"ui::TabBarController\" 60\n"
                  "dump tabs.txt\n",
                  server.baseUrl()),
        0)
        << m_err;

    const std::string guide = dump("guide.txt");
    EXPECT_NE(guide.find("ui::ScrollView (0 0 320 568)"), std::string::npos) << guide;
    EXPECT_NE(guide.find("ui::PageControl"), std::string::npos) << guide;
    EXPECT_EQ(count(guide, "TabBarItemView"), 0u) << guide;
    EXPECT_EQ(count(dump("tabs.txt"), "TabBarItemView"), 4u);
}

TEST_F(StartupScreensTest, TheUpdateOfferOfTheLoginReplyIsShownAndCanBeDeclined)
{
    // The sample data with the offer switched on, and a version this build is not.
    const fs::path data = m_run.sampleData(SKARVO_DEMO_DATA_DIR, "service.json", [](nlohmann::json& service) {
        service["offerUpdateAtLogin"] = true;
        service["version"]["version"] = "9.9.9";
    });
    DemoServerProcess server({ "--data", data.string() });
    ASSERT_TRUE(server.isRunning()) << server.error();
    markAsRun();

    ASSERT_EQ(run("wait \"有新版本(9.9.9)，请升级\" 60\n"
                  "expect \"提示\"\n"
                  "dump offer.txt\n"
                  "press \"取消\"\n"
                  "wait screen \"ui::TabBarController\" 60\n"
                  "dump tabs.txt\n",
                  server.baseUrl()),
        0)
        << m_err;
    const std::string offer = dump("offer.txt");
    EXPECT_NE(offer.find("\"前往\""), std::string::npos) << offer;
    const std::string tabs = dump("tabs.txt");
    EXPECT_EQ(count(tabs, "有新版本"), 0u) << "declined, the offer is gone";
    EXPECT_EQ(count(tabs, "TabBarItemView"), 4u) << tabs;
}

TEST_F(StartupScreensTest, ServerDownShowsTheRetryPageOnTheSmallScreenAndReloadTriesAgain)
{
    // Nothing answers at this address for the whole test.
    const test::ClosedPort down;
    markAsRun();
    ASSERT_EQ(run("wait \"数据加载失败\" 60\n"
                  "expect \"请检查您的手机是否联网\"\n"
                  "dump retry.txt\n"
                  "snapshot retry.png\n"
                  "tap \"重新加载\"\n"
                  "wait \"数据加载失败\" 60\n",
                  down.baseUrl(), { "SKARVO_SCREEN_WIDTH=320", "SKARVO_SCREEN_HEIGHT=480" }),
        0)
        << m_err;

    const std::string retry = dump("retry.txt");
    EXPECT_NE(retry.find("LMQTNetView (0 0 320 480)"), std::string::npos) << retry;
    EXPECT_EQ(count(retry, "TabBarItemView"), 0u) << retry;
    EXPECT_EQ(count(appLog(), "showing the retry page"), 2u) << "the reload tried the login again";
}

TEST_F(StartupScreensTest, WithoutNetworkTheRetryPageShowsAtOnceAndReloadGetsThrough)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    markAsRun();
    ASSERT_EQ(run("wait \"数据加载失败\" 60\n"
                  "tap \"重新加载\"\n"
                  "wait screen \"ui::TabBarController\" 60\n"
                  "dump tabs.txt\n",
                  server.baseUrl(), { "SKARVO_NETWORK=none" }),
        0)
        << m_err;
    EXPECT_EQ(count(dump("tabs.txt"), "TabBarItemView"), 4u);
}

} // namespace
