// `skarvo --headless --script FILE` through the real binary: exit codes and outputs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SkarvoScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-script-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // Writes the script and runs the binary on it (argv, no shell); answers the exit code.
    int runScript(const std::string& script)
    {
        const fs::path file = m_folder / "steps.txt";
        std::ofstream(file) << script;
        const char* dir = std::getenv("SKARVO_TEST_BINARY_DIR");
        std::string binary = dir && *dir ? std::string(dir) + "/skarvo"
                                         : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "skarvo").string();
        std::vector<std::string> args { binary, "--headless", "--script", file.string() };
        std::vector<std::string> env { "SKARVO_HOME=" + (m_folder / "home").string() };
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("SKARVO_HOME=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errPath = (m_folder / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream err(errPath);
        m_stderr.assign(std::istreambuf_iterator<char>(err), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path m_folder;
    std::string m_stderr;
};

TEST_F(SkarvoScriptTest, AFailingExpectExitsNonZeroNamingItsLine)
{
    EXPECT_EQ(runScript("# nothing is on screen yet\nwait 0.1\nexpect \"首页\"\n"), 1);
    EXPECT_NE(m_stderr.find("line 3: expected \"首页\" but no visible view shows it"), std::string::npos) << m_stderr;
}

TEST_F(SkarvoScriptTest, AMalformedScriptExitsWithTwoAndAPassingOneWritesItsOutputs)
{
    EXPECT_EQ(runScript("wait 0\nwait forever\n"), 2);
    EXPECT_NE(m_stderr.find("line 2: 'forever' is not a number"), std::string::npos) << m_stderr;

    EXPECT_EQ(runScript("dump tree.txt\nsnapshot out/screen.png\n"), 0) << m_stderr;
    EXPECT_TRUE(fs::exists(m_folder / "tree.txt"));
    EXPECT_GT(fs::file_size(m_folder / "out" / "screen.png"), 0u);
}

} // namespace
