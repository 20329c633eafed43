// `skarvo --headless` against the demo server through the real HTTP stack:
// device login, the box list, the link and the request head, the stored user
// id on the next run, and a clean stop on a signal.

#include "support/DemoServerProcess.h"
#include "support/ReadFile.h"
#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines of `text` that contain `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning()) << m_server.error();
        auto pattern = (fs::temp_directory_path() / "skarvo-headless-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    std::vector<std::string> env() const
    {
        return { "SKARVO_HOME=" + (m_folder / "home").string(), "SKARVO_API_HOST=" + m_server.baseUrl(),
            "SKARVO_UPLOAD_HOST=" + m_server.baseUrl(), "SKARVO_NETWORK=wifi" };
    }

    // One run until its log says it has the box list (however long a busy
    // machine takes to get there), stopped then by SIGTERM; answers its
    // exit code.
    int runUntilTheBoxList()
    {
        const std::size_t before = linesWith(appLog(), "box list: ").size();
        SkarvoProcess skarvo;
        if (!skarvo.start({ "--headless" }, env(), m_folder.string())) {
            ADD_FAILURE() << skarvo.error();
            return -1;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (linesWith(appLog(), "box list: ").size() == before && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        skarvo.signal(SIGTERM);
        int code = skarvo.wait(60);
        m_err = skarvo.err();
        return code;
    }

    std::string appLog() const
    {
        std::string all;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_folder / "home" / "cache" / "logs", ec))
            all += test::readFile(entry.path());
        return all;
    }

    nlohmann::json defaults() const
    {
        return nlohmann::json::parse(test::readFile(m_folder / "home" / "config" / "defaults.json"), nullptr, false);
    }

    // Waits (a real-time bound: another process) until the server's log has
    // `count` lines holding `text`.
    bool waitForServerLog(const std::string& text, std::size_t count = 1, double seconds = 30) const
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (linesWith(m_server.readLog(), text).size() < count) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    DemoServerProcess m_server;
    fs::path m_folder;
    std::string m_err;
};

TEST_F(HeadlessRunTest, LogsInFetchesTheBoxesAndReusesTheUidOnTheNextRun)
{
    ASSERT_EQ(runUntilTheBoxList(), 0) << m_err;

    // The server handed out a user id, which is stored.
    ASSERT_TRUE(waitForServerLog("box/list"));
    std::string serverLog = m_server.readLog();
    auto logins = linesWith(serverLog, "POST /orvel-web/api/user/add ");
    ASSERT_EQ(logins.size(), 1u) << serverLog;
    const std::string marker = "type=1 uid=";
    auto at = logins[0].find(marker);
    ASSERT_NE(at, std::string::npos) << logins[0];
    at += marker.size();
    const std::string uid = logins[0].substr(at, logins[0].find(' ', at) - at);
    ASSERT_GT(std::atoll(uid.c_str()), 0) << logins[0];
    EXPECT_NE(logins[0].find("uid=" + uid + " code=1 -> 200 areaId=0"), std::string::npos) << logins[0];
    EXPECT_EQ(defaults()["lmq_user_id"].dump(), uid);

    // The login reply and the box list link the box with status 1 (the
    // sample user's 10001); the box list request already carries it.
    auto boxLists = linesWith(serverLog, "POST /orvel-web/api/box/list ");
    ASSERT_EQ(boxLists.size(), 1u) << serverLog;
    EXPECT_NE(boxLists[0].find("type=9 uid=" + uid + " code=1 -> 200 stbId=10001"), std::string::npos) << boxLists[0];
    std::string log = appLog();
    EXPECT_NE(log.find("device login ok: uid " + uid), std::string::npos) << log;
    EXPECT_NE(log.find("box list: 2 boxes; link box 10001"), std::string::npos) << log;
    EXPECT_NE(log.find("headless run ends: login state 2, uid " + uid + ", 2 boxes, link type 1 id 10001"),
        std::string::npos)
        << log;

    // The second run sends the stored id: the server knows that user again.
    ASSERT_EQ(runUntilTheBoxList(), 0) << m_err;
    ASSERT_TRUE(waitForServerLog("box/list", 2));
    serverLog = m_server.readLog();
    logins = linesWith(serverLog, "POST /orvel-web/api/user/add ");
    ASSERT_EQ(logins.size(), 2u) << serverLog;
    EXPECT_NE(logins[1].find("type=1 uid=" + uid + " code=1 -> 200 areaId=0"), std::string::npos) << logins[1];
    boxLists = linesWith(serverLog, "POST /orvel-web/api/box/list ");
    ASSERT_EQ(boxLists.size(), 2u) << serverLog;
    EXPECT_NE(boxLists[1].find("uid=" + uid + " code=1 -> 200 stbId=10001"), std::string::npos) << boxLists[1];
    EXPECT_NE(appLog().find("device login: uid " + uid), std::string::npos);
    EXPECT_EQ(defaults()["lmq_user_id"].dump(), uid);
}

TEST_F(HeadlessRunTest, WhatItWritesIsItsUsersAlone)
{
    ASSERT_EQ(runUntilTheBoxList(), 0) << m_err;
    const fs::path home = m_folder / "home";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        struct stat st {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        const auto expected = S_ISDIR(st.st_mode) ? 0700u : 0600u;
        EXPECT_EQ(st.st_mode & 0777, expected) << entry.path();
        if (!S_ISDIR(st.st_mode))
            files.push_back(entry.path().filename().string());
    }
    // The user id, the device id, the store and the day's log among them.
    for (const char* name : { "defaults.json", "device-id", "lmq.db" })
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    EXPECT_FALSE(appLog().empty());
}

// Voluntary context switches of every thread of a process: how often its
// threads went to sleep, and so were woken.
long wakeUps(pid_t pid)
{
    long total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::istringstream status(test::readFile(task.path() / "status"));
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return total;
}

// Built with ThreadSanitizer (as the program is, built alongside), the
// program has the runtime's own thread too, which wakes ten times a second.
#if defined(__SANITIZE_THREAD__)
constexpr double kRuntimeWakeUps = 10;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr double kRuntimeWakeUps = 10;
#else
constexpr double kRuntimeWakeUps = 0;
#endif
#else
constexpr double kRuntimeWakeUps = 0;
#endif

TEST_F(HeadlessRunTest, IdleItSleepsUntilItsNextTimer)
{
    SkarvoProcess skarvo;
    ASSERT_TRUE(skarvo.start({ "--headless" }, env(), m_folder.string())) << skarvo.error();
    ASSERT_TRUE(waitForServerLog("box/list"));
    // Logged in with its boxes, nothing is left to do but the manager's
    // 0.5 s tick and the location timer: a handful of wake-ups a second.
    // A measuring window, not a wait for the program.
    const long before = wakeUps(skarvo.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perSecond = static_cast<double>(wakeUps(skarvo.pid()) - before) / seconds;
    EXPECT_LT(perSecond, 12.0 + kRuntimeWakeUps) << "wake-ups a second while idle";
    ASSERT_TRUE(skarvo.signal(SIGTERM));
    EXPECT_EQ(skarvo.wait(30), 0) << skarvo.err();
}

TEST_F(HeadlessRunTest, StopsCleanlyOnSigintAndSigterm)
{
    for (int number : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(number);
        const std::size_t before = linesWith(m_server.readLog(), "box/list").size();
        SkarvoProcess skarvo;
        ASSERT_TRUE(skarvo.start({ "--headless" }, env(), m_folder.string())) << skarvo.error();
        // Stopped once it has done its work: the box list has been asked for.
        ASSERT_TRUE(waitForServerLog("box/list", before + 1));
        ASSERT_TRUE(skarvo.signal(number));
        EXPECT_EQ(skarvo.wait(30), 0) << skarvo.err();
        EXPECT_NE(appLog().find("headless run: signal " + std::to_string(number) + ", stopping"), std::string::npos);
    }
}

} // namespace
