// `skarvo --headless --script FILE` through the real binary: exit codes and outputs.

#include "support/SkarvoProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp that serves as the binary's working directory, holds
// the script and, under home, its SKARVO_HOME; TearDown removes it with everything in it.
class SkarvoScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "skarvo-script-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern names the created
        // folder afterwards; a failure stops SetUp here.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(m_folder, ec);
    }

    // Runs the binary on the script file (argv, no shell); answers the exit code.
    int runScriptFile(const fs::path& file)
    {
        SkarvoProcess skarvo;
        if (!skarvo.start({ "--headless", "--script", file.string() }, { "SKARVO_HOME=" + (m_folder / "home").string() },
                m_folder.string())) {
            m_stderr = skarvo.error();
            // -1 tells a failed start apart from the script exit codes 0, 1 and 2 that the tests
            // check.
            return -1;
        }
        const int code = skarvo.wait(60);
        m_stderr = skarvo.err();
        return code;
    }
    // Writes the script beside the outputs and runs it.
    int runScript(const std::string& script)
    {
        const fs::path file = m_folder / "steps.txt";
        // The temporary stream is closed at the end of the statement, so the script is complete on
        // disk before the run.
        std::ofstream(file) << script;
        return runScriptFile(file);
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

    // Relative output paths resolve against the working folder, and the out folder, which does not
    // exist yet, is expected to be made.
    EXPECT_EQ(runScript("dump tree.txt\nsnapshot out/screen.png\n"), 0) << m_stderr;
    EXPECT_TRUE(fs::exists(m_folder / "tree.txt"));
    EXPECT_GT(fs::file_size(m_folder / "out" / "screen.png"), 0u);
}

TEST_F(SkarvoScriptTest, AFolderIsNoScript)
{
    fs::create_directories(m_folder / "steps");
    EXPECT_EQ(runScriptFile(m_folder / "steps"), 2);
    EXPECT_NE(m_stderr.find("is a folder"), std::string::npos) << m_stderr;
}

} // namespace
