// The skarvo executable on its own: options, settings, logging and exit codes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode { -1 };
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string binaryPath()
{
    const char* dir = std::getenv("SKARVO_TEST_BINARY_DIR");
    if (dir && *dir)
        return std::string(dir) + "/skarvo";
    // Next to the tests folder of the build when run by hand.
    return (fs::canonical("/proc/self/exe").parent_path().parent_path() / "skarvo").string();
}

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

    // Runs the binary with argv (no shell) and SKARVO_HOME set to the test's
    // folder, plus `env` ("NAME=value"); waits a bounded real time for it.
    RunResult runSkarvo(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        RunResult result;
        fs::path out = fs::path(m_home) / "stdout.txt";
        fs::path err = fs::path(m_home) / "stderr.txt";
        std::vector<std::string> argv { binaryPath() };
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("SKARVO_", 0) != 0 || entry.rfind("SKARVO_TEST_", 0) == 0)
                envp.push_back(entry);
        }
        envp.push_back("SKARVO_HOME=" + m_home);
        envp.insert(envp.end(), env.begin(), env.end());

        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<char*> cenvp;
        for (auto& e : envp)
            cenvp.push_back(e.data());
        cenvp.push_back(nullptr);

        pid_t pid = ::fork();
        if (pid == 0) {
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
                ::_exit(126);
            ::execve(cargv[0], cargv.data(), cenvp.data());
            ::_exit(127);
        }
        if (pid < 0)
            return result;
        int status = 0;
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // waiting for another process
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = slurp(out);
        result.err = slurp(err);
        return result;
    }

    std::string logText() const
    {
        std::string all;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(m_home) / "cache" / "logs", ec))
            all += slurp(entry.path());
        return all;
    }

    std::string m_home;
};

TEST_F(SkarvoStartupTest, StartsLogsItsSettingsWithoutSecretsAndExits)
{
    auto result = runSkarvo({ "--headless", "--run-for", "0" },
        { "SKARVO_API_HOST=http://127.0.0.1:9/", "SKARVO_ANALYTICS_KEY=0123456789abcdef01234567",
            "SKARVO_WECHAT_APP_SECRET=fedcba9876543210fedcba9876543210" });

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string log = logText();
    EXPECT_NE(log.find("starting headless"), std::string::npos) << log;
    EXPECT_NE(log.find("api host http://127.0.0.1:9/"), std::string::npos) << log;
    EXPECT_NE(log.find("SkarvoMain.cpp:"), std::string::npos) << log;
    for (const auto& text : { log, result.err, result.out }) {
        EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(text.find("fedcba98"), std::string::npos);
    }
}

TEST_F(SkarvoStartupTest, UnknownOptionsFailWithTheUsage)
{
    auto result = runSkarvo({ "--frobnicate" });
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("unknown option --frobnicate"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("usage: skarvo"), std::string::npos) << result.err;

    auto help = runSkarvo({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: skarvo"), std::string::npos) << help.out;
}

} // namespace
