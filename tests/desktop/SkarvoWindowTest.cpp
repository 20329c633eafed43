// `skarvo` in a desktop window, through the real binary against the demo
// server: a script clicks through the four tabs in the window, and what the X
// server shows of the window is what the headless snapshots show; a page's
// link opens the programme detail through the page bridge.
#include "support/DemoServerProcess.h"
#include "support/ScreenPicture.h"
#include "support/SkarvoProcess.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tab bar's four buttons (window points), what each run calls them and
// the screen each shows.
struct Tab {
    const char* name;
    int x;
    const char* screen;
};
const std::vector<Tab> kTabs { { "home", 40, "LMQHomeViewController" }, { "live", 120, "LMQLiveViewController" },
    { "vod", 200, "LMQVODViewController" }, { "my", 280, "LMQMyViewController" } };
constexpr int kTabY = 543;

class SkarvoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Not a first run: no guide before the tab bar.
        fs::create_directories(m_folder / "home" / "config");
        std::ofstream(m_folder / "home" / "config" / "defaults.json") << R"({"version": 1.0})";
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    std::vector<std::string> env(const std::string& baseUrl) const
    {
        return { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_API_HOST=" + baseUrl,
            "SKARVO_UPLOAD_HOST=" + baseUrl, "SKARVO_NETWORK=wifi", "NO_AT_BRIDGE=1" };
    }

    // Waits for the tab bar after the login, then taps each tab in turn and
    // snapshots it as PREFIX-NAME.png once it shows, resting `hold` seconds
    // on each (time for the X server to be asked what the window shows).
    std::string tabScript(const std::string& prefix, double hold) const
    {
        std::ostringstream script;
        script << "wait screen \"ui::TabBarController\" 60\n";
        for (std::size_t i = 1; i <= kTabs.size(); ++i) {
            const Tab& tab = kTabs[i % kTabs.size()]; // live, vod, my, and home again
            script << "tap " << tab.x << " " << kTabY << "\n"
                   << "wait screen \"" << tab.screen << "\" 10\n"
                   << "wait images\n"
                   << "wait " << hold << "\n"
                   << "snapshot " << prefix << "-" << tab.name << ".png\n";
        }
        script << "snapshot " << prefix << "-done.png\n";
        return script.str();
    }

    int run(SkarvoProcess& skarvo, const std::vector<std::string>& args, const std::string& baseUrl)
    {
        if (!skarvo.start(args, env(baseUrl), m_folder.string())) {
            ADD_FAILURE() << skarvo.error();
            return -1;
        }
        return skarvo.wait(120);
    }

    fs::path write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_folder / name) << text;
        return m_folder / name;
    }

    fs::path m_folder;
};

TEST_F(SkarvoWindowTest, AScriptClicksThroughTheTabsInTheWindowAndTheScreenShowsTheSnapshots)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run";
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The headless run's pictures of the four tabs, taken as the window's are:
    // once the tab's pictures have come and after the same rest, so the
    // carousel stands on the same banner.
    SkarvoProcess headless;
    ASSERT_EQ(run(headless, { "--headless", "--script", write("headless.txt", tabScript("headless", 2)).string() },
                  server.baseUrl()),
        0) << headless.err();
    std::map<std::string, test::ScreenPicture> expected;
    for (const Tab& tab : kTabs) {
        expected[tab.name] = test::ScreenPicture::fromPng((m_folder / ("headless-" + std::string(tab.name) + ".png")).string());
        ASSERT_EQ(expected[tab.name].width, 640) << tab.name;
    }

    // The same steps in the window, resting on each tab while the X server
    // is asked what the window shows.
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", write("window.txt", tabScript("window", 2)).string() }, env(server.baseUrl()),
        m_folder.string()))
        << windowed.error();
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    std::map<std::string, bool> seen;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(m_folder / "window-done.png") && std::chrono::steady_clock::now() < limit) {
        const unsigned long window = x.findWindow("Skarvo");
        int width = 0, height = 0;
        if (window)
            x.windowSize(window, width, height);
        if (width == 640 && height == 1136) {
            const auto picture = x.capture(window, width, height);
            for (const auto& [name, want] : expected) {
                if (!seen[name] && picture.differingPixels(want) == 0)
                    seen[name] = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
    // The Home tab's banner carousel turns on its own timer, so which banner
    // shows depends on how long each run stayed on Home: its pictures are
    // compared for the other three tabs only.
    const auto still = [](const Tab& tab) { return std::string(tab.name) != "home"; };
    for (const Tab& tab : kTabs) {
        if (still(tab)) {
            EXPECT_TRUE(seen[tab.name]) << "the X server never showed the " << tab.name << " tab as the snapshot does";
        }
    }

    // The script's own snapshots in the window match the headless ones too.
    for (const Tab& tab : kTabs) {
        if (!still(tab))
            continue;
        const auto own = test::ScreenPicture::fromPng((m_folder / ("window-" + std::string(tab.name) + ".png")).string());
        EXPECT_EQ(own.differingPixels(expected[tab.name]), 0) << tab.name;
    }
}

TEST_F(SkarvoWindowTest, TheHelpPagesLinkOpensTheProgrammeDetailThroughThePageBridge)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display: this test runs under xvfb-run";
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The script opens the help page and waits for the detail that the
    // page's "vdetail_" message presents.
    const auto script = write("help.txt",
        "wait screen \"ui::TabBarController\" 60\n"
        "open \"LMQPWebViewController\"\n"
        "wait screen \"LMQDetailViewController\" 60\n"
        "snapshot detail.png\n");
    SkarvoProcess windowed;
    ASSERT_TRUE(windowed.start({ "--script", script.string() }, env(server.baseUrl()), m_folder.string()))
        << windowed.error();

    // A user's keys on the page: a click into it, Tab to its one link and
    // Return to follow it, until the detail shows (the page may still load).
    test::XServer x;
    ASSERT_TRUE(x.isOpen());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!fs::exists(m_folder / "detail.png") && std::chrono::steady_clock::now() < limit) {
        if (const unsigned long window = x.findWindow("Skarvo")) {
            x.movePointer(window, 320, 700);
            x.button(1, true);
            x.button(1, false);
            x.key(XK_Tab);
            x.key(XK_Return);
            x.sync();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(windowed.wait(60), 0) << windowed.err();
    EXPECT_TRUE(fs::exists(m_folder / "detail.png"));
}

} // namespace
