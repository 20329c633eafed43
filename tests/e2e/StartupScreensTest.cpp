// The start-up screens through the real binary: `skarvo --headless --script`
// against the demo server shows the launch image and then the tab bar, the
// guide on a first run, and the retry page while the server is down, whose
// "重新加载" gets through once the server is back.

#include "support/DemoServerProcess.h"
#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartupScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-startup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // A run that is not the first: the first-run mark is in the defaults.
    void markAsRun()
    {
        fs::create_directories(m_folder / "home" / "config");
        std::ofstream(m_folder / "home" / "config" / "defaults.json") << R"({"version": 1.0})";
    }

    std::vector<std::string> env(const std::string& baseUrl) const
    {
        return { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_API_HOST=" + baseUrl,
            "SKARVO_UPLOAD_HOST=" + baseUrl, "SKARVO_NETWORK=wifi" };
    }

    bool start(SkarvoProcess& skarvo, const std::string& script, const std::string& baseUrl)
    {
        const fs::path file = m_folder / "steps.txt";
        std::ofstream(file) << script;
        return skarvo.start({ "--headless", "--script", file.string() }, env(baseUrl), m_folder.string());
    }

    std::string appLog() const
    {
        std::string all;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_folder / "home" / "cache" / "logs", ec))
            all += slurp(entry.path());
        return all;
    }

    // Another process: a real-time bound.
    bool waitForAppLog(const std::string& text, double seconds = 30) const
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (appLog().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string dump(const char* name) const { return slurp(m_folder / name); }

    fs::path m_folder;
};

TEST_F(StartupScreensTest, LaunchImageWaitsForTheLoginThenTheTabBarComes)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    markAsRun();
    SkarvoProcess skarvo;
    ASSERT_TRUE(start(skarvo,
        "dump launch.txt\n"
        "wait 3\n"
        "dump tabs.txt\n"
        "snapshot tabs.png\n",
        server.baseUrl()))
        << skarvo.error();
    ASSERT_EQ(skarvo.wait(60), 0) << skarvo.err();

    const std::string launch = dump("launch.txt");
    EXPECT_NE(launch.find("ui::ImageView (0 0 320 568)"), std::string::npos) << launch;
    EXPECT_NE(launch.find("rotating=1s"), std::string::npos) << launch;
    EXPECT_EQ(count(launch, "TabBarItemView"), 0u) << launch;
    const std::string tabs = dump("tabs.txt");
    EXPECT_EQ(count(tabs, "TabBarItemView"), 4u) << tabs;
    EXPECT_GT(fs::file_size(m_folder / "tabs.png"), 0u);
    EXPECT_NE(appLog().find("showing the tab bar"), std::string::npos);
}

TEST_F(StartupScreensTest, FirstRunShowsTheGuideAndItsButtonEntersOnceLoggedIn)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    SkarvoProcess skarvo;
    ASSERT_TRUE(start(skarvo,
        "wait 2\n"
        "dump guide.txt\n"
        "drag 300 300 20 300\n"
        "wait 2\n"
        "drag 300 300 20 300\n"
        "wait 2\n"
        "tap 160 470\n"
        "wait 1\n"
        "dump tabs.txt\n",
        server.baseUrl()))
        << skarvo.error();
    ASSERT_EQ(skarvo.wait(60), 0) << skarvo.err();

    const std::string guide = dump("guide.txt");
    EXPECT_NE(guide.find("ui::ScrollView (0 0 320 568)"), std::string::npos) << guide;
    EXPECT_NE(guide.find("ui::PageControl"), std::string::npos) << guide;
    EXPECT_EQ(count(guide, "TabBarItemView"), 0u) << guide;
    const std::string tabs = dump("tabs.txt");
    EXPECT_EQ(count(tabs, "TabBarItemView"), 4u) << tabs;
}

TEST_F(StartupScreensTest, ServerDownShowsTheRetryPageAndReloadRecoversOnceItIsUp)
{
    int port = 0;
    {
        DemoServerProcess probe;
        ASSERT_TRUE(probe.isRunning()) << probe.error();
        port = probe.port();
    }
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    markAsRun();
    SkarvoProcess skarvo;
    ASSERT_TRUE(start(skarvo,
        "wait 3\n"
        "expect \"数据加载失败\"\n"
        "expect \"请检查您的手机是否联网\"\n"
        "dump retry.txt\n"
        "wait 4\n"
        "tap \"重新加载\"\n"
        "wait 3\n"
        "dump tabs.txt\n",
        baseUrl))
        << skarvo.error();

    ASSERT_TRUE(waitForAppLog("showing the retry page")) << appLog();
    std::unique_ptr<DemoServerProcess> server;
    for (int attempt = 0; attempt < 20 && !(server && server->isRunning()); ++attempt) {
        server = std::make_unique<DemoServerProcess>(std::vector<std::string> { "--port", std::to_string(port) });
        if (!server->isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(server->isRunning()) << server->error();
    ASSERT_EQ(skarvo.wait(60), 0) << skarvo.err();

    const std::string retry = dump("retry.txt");
    EXPECT_NE(retry.find("LMQTNetView"), std::string::npos) << retry;
    EXPECT_EQ(count(retry, "TabBarItemView"), 0u) << retry;
    const std::string tabs = dump("tabs.txt");
    EXPECT_EQ(count(tabs, "TabBarItemView"), 4u) << tabs;
}

} // namespace
