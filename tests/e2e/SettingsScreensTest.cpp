// Settings through the real binary against the demo server: the Wi-Fi switch
// and the chosen city survive a restart and the city leads the request head
// while no box is linked; the version check with a server that offers an
// update and one that does not; the help page loaded from the server. Every
// script waits for what it needs to see, never for a fixed time.

#include "support/DemoServerProcess.h"
#include "support/ScriptedRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The settings screen's Wi-Fi switch.
constexpr const char* kWifiSwitchTap = "tap id \"wifi\"\n";

class SettingsScreensTest : public ::testing::Test {
protected:
    // Not the first run, and playback limited to Wi-Fi as left last time.
    void SetUp() override { m_run.writeDefaults({ { "version", 1.0 }, { "config_wifi", true } }); }

    // Runs the script to its end against the server; answers the exit code
    // (standard error in m_err).
    int run(const std::string& script, const DemoServerProcess& server)
    {
        const int code = m_run.run(script, server.baseUrl());
        m_err = m_run.err();
        return code;
    }
    std::string file(const char* name) const { return m_run.file(name); }

    test::ScriptedRun m_run { "settings" };
    std::string m_err;
};

TEST_F(SettingsScreensTest, TheSwitchAndTheCityOutliveARestartAndTheCityLeadsTheHeadWithoutABox)
{
    // A user whose boxes are none of them connected.
    const fs::path data = m_run.sampleData(SKARVO_DEMO_DATA_DIR, "boxes.json", [](nlohmann::json& boxes) {
        for (auto& box : boxes["userBoxes"])
            box["status"] = 0;
    });
    DemoServerProcess server({ "--data", data.string() });
    ASSERT_TRUE(server.isRunning()) << server.error();

    // The login gave the server's default district, 东湖区.
    ASSERT_EQ(run(std::string("wait screen \"ui::TabBarController\" 60\n"
                              "open \"LMQSettingViewController\"\n"
                              "wait \"东湖区\"\n"
                              "snapshot settings.png\n"
                              "dump before.txt\n")
                      + kWifiSwitchTap
                      + "dump after.txt\n"
                        "tap \"东湖区\"\n"
                        "wait screen \"LMQSCityViewController\"\n"
                        "wait \"白沙市\"\n"
                        "snapshot cities.png\n"
                        "tap \"白沙市\"\n"
                        "wait \"望海区\"\n"
                        "tap \"望海区\"\n"
                        "wait screen \"LMQSettingViewController\"\n"
                        "expect \"望海区\"\n"
                        "snapshot settings-city.png\n",
                  server),
        0)
        << m_err;
    EXPECT_NE(file("before.txt").find("ui::Switch (235 20 51 31) on"), std::string::npos) << file("before.txt");
    EXPECT_NE(file("after.txt").find("ui::Switch (235 20 51 31) off"), std::string::npos) << file("after.txt");
    const auto saved = m_run.defaults();
    EXPECT_EQ(saved.value("config_wifi", true), false) << saved.dump();
    EXPECT_EQ(saved.value("user_set_cityid", 0), 302) << saved.dump();
    EXPECT_EQ(saved.value("user_set_cityname", ""), "望海区") << saved.dump();
    for (const char* picture : { "settings.png", "cities.png", "settings-city.png" })
        EXPECT_GT(fs::file_size(m_run.folder() / picture), 0u) << picture;

    // After a restart: as left, and the requests after the login carry the
    // city. The box list shows on the box screen: the run has had it.
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQSettingViewController\"\n"
                  "wait \"望海区\"\n"
                  "dump restarted.txt\n"
                  "open \"LMQBoxViewController\"\n"
                  "wait \"客厅\" 60\n",
                  server),
        0)
        << m_err;
    EXPECT_NE(file("restarted.txt").find("ui::Switch (235 20 51 31) off"), std::string::npos) << file("restarted.txt");
    // Each run logs in once: the restart's box list is the first after its login.
    const std::string login = "POST /orvel-web/api/user/add ";
    ASSERT_TRUE(server.waitForLog(login, 2)) << server.readLog();
    const auto boxListAfterLogin = [&](const std::string& log) {
        return log.find("POST /orvel-web/api/box/list", log.find(login, log.find(login) + 1));
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (boxListAfterLogin(server.readLog()) == std::string::npos && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string log = server.readLog();
    const auto boxList = boxListAfterLogin(log);
    ASSERT_NE(boxList, std::string::npos) << log;
    const std::string line = log.substr(boxList, log.find('\n', boxList) - boxList);
    // The head's link follows the status (the request's body comes last).
    EXPECT_NE(line.find("-> 200 areaId=302"), std::string::npos) << line;
}

TEST_F(SettingsScreensTest, TheVersionCheckOffersAnUpdateOnlyWhenTheServerHasANewerOne)
{
    {
        DemoServerProcess server;
        ASSERT_TRUE(server.isRunning()) << server.error();
        ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                      "open \"LMQSettingViewController\"\n"
                      "tap \"点击检查更新\"\n"
                      "wait \"现在是最新版本(Build:1.0)\"\n"
                      "snapshot up-to-date.png\n"
                      "press \"确定\"\n",
                      server),
            0)
            << m_err;
        EXPECT_TRUE(server.waitForLog("POST /orvel-web/api/version type=26"));
    }

    const fs::path data = m_run.sampleData(SKARVO_DEMO_DATA_DIR, "service.json", [](nlohmann::json& service) {
        service["version"]["version"] = "9.9.9";
    });
    DemoServerProcess offering({ "--data", data.string() });
    ASSERT_TRUE(offering.isRunning()) << offering.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQSettingViewController\"\n"
                  "tap \"点击检查更新\"\n"
                  "wait \"有新版本(9.9.9)，请升级\"\n"
                  "snapshot update.png\n"
                  "press \"取消\"\n"
                  "expect \"点击检查更新\"\n",
                  offering),
        0)
        << m_err;
}

TEST_F(SettingsScreensTest, TheHelpPageLoadsFromTheServer)
{
    DemoServerProcess server;
    ASSERT_TRUE(server.isRunning()) << server.error();
    ASSERT_EQ(run("wait screen \"ui::TabBarController\" 60\n"
                  "open \"LMQPWebViewController\"\n"
                  "wait \"帮助\"\n"
                  "wait \"使用帮助\"\n"
                  "snapshot help.png\n",
                  server),
        0)
        << m_err;
    EXPECT_TRUE(server.waitForLog("GET /orvel-web/api/help -> 200"));
}

} // namespace
