// The skarvo executable on its own: options, settings, logging and exit codes.

#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the process cannot be started; err then holds the starter's error.
struct RunResult {
    int exitCode { -1 };
    std::string out;
    std::string err;
};

class SkarvoStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-start-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    // Runs the binary with SKARVO_HOME set to the test's folder, plus `env`
    // ("NAME=value"), and waits for it to end.
    RunResult runSkarvo(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        // SKARVO_HOME comes first and the caller's entries follow it.
        std::vector<std::string> all { "SKARVO_HOME=" + m_home };
        all.insert(all.end(), env.begin(), env.end());
        SkarvoProcess skarvo;
        RunResult result;
        if (!skarvo.start(args, all, m_home)) {
            result.err = skarvo.error();
            return result;
        }
        result.exitCode = skarvo.wait(30);
        result.out = skarvo.out();
        result.err = skarvo.err();
        return result;
    }

    std::string logText() const
    {
        std::string all;
        std::error_code ec;
        // The error_code form makes a missing logs folder yield an empty text instead of throwing;
        // files come in directory order, so the tests only search the joined text.
        for (const auto& entry : fs::directory_iterator(fs::path(m_home) / "cache" / "logs", ec))
            all += test::readFile(entry.path());
        return all;
    }

    std::string m_home;
};

TEST_F(SkarvoStartupTest, StartsLogsItsSettingsWithoutSecretsAndExits)
{
    // The two secret values are passed only through the environment; the loop below requires that
    // their leading characters show in none of the log, standard error or standard output.
    auto result = runSkarvo({ "--headless", "--run-for", "0" },
        { "SKARVO_API_HOST=http://127.0.0.1:9/", "SKARVO_ANALYTICS_KEY=0123456789abcdef01234567",
            "SKARVO_WECHAT_APP_SECRET=fedcba9876543210fedcba9876543210" });

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string log = logText();
    EXPECT_NE(log.find("starting headless"), std::string::npos) << log;
    EXPECT_NE(log.find("api host http://127.0.0.1:9/"), std::string::npos) << log;
    // Log lines carry the name of the source file followed by a colon.
    EXPECT_NE(log.find("SkarvoMain.cpp:"), std::string::npos) << log;
    for (const auto& text : { log, result.err, result.out }) {
        EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(text.find("fedcba98"), std::string::npos);
    }
}

// The machine's memory pressure is watched from the start, where the kernel
// offers it; the log says which source warns, or that none does.
TEST_F(SkarvoStartupTest, WatchesTheMemoryPressureOfTheMachine)
{
    auto result = runSkarvo({ "--headless", "--run-for", "0" }, { "SKARVO_API_HOST=http://127.0.0.1:9/" });

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Read and write access to the pressure file decides which of the two log lines is expected.
    const bool kernelOffersIt = ::access("/proc/pressure/memory", R_OK | W_OK) == 0;
    EXPECT_NE(logText().find(kernelOffersIt ? "memory warnings from /proc/pressure/memory" : "no memory warnings"),
        std::string::npos)
        << logText();
}

TEST_F(SkarvoStartupTest, WithoutHeadlessAndWithoutADisplayItSaysSoInOneLineAndExitsNonZero)
{
    // Both display variables are cleared so that no X11 or Wayland display is found.
    test::ScopedEnv x11("DISPLAY", std::nullopt);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    // Neither no options nor --run-for 1 gets past the missing display: both give exit 1, one
    // exact line on standard error and nothing on standard output.
    for (const auto& args : { std::vector<std::string> {}, std::vector<std::string> { "--run-for", "1" } }) {
        auto result = runSkarvo(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
            "skarvo: cannot open a window: no display (DISPLAY is not set) (use --headless to run without one)\n");
        EXPECT_EQ(result.out, "");
        // No cache folder under the home shows the binary made no logs or other files before
        // exiting.
        EXPECT_FALSE(fs::exists(fs::path(m_home) / "cache")) << "it did nothing else";
    }
}

TEST_F(SkarvoStartupTest, UnknownOptionsFailWithTheUsage)
{
    auto result = runSkarvo({ "--frobnicate" });
    // An unknown option gives exit 2 with the usage on standard error, whereas --help prints the
    // usage on standard output and exits 0.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("unknown option --frobnicate"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("usage: skarvo"), std::string::npos) << result.err;

    auto help = runSkarvo({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: skarvo"), std::string::npos) << help.out;
}

} // namespace
