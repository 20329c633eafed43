/*
 * Checks logging. The SK_LOG_* macros format printf-style text and prefix the source file name,
 * line and function, and the capture's level filters entries. addFileOutput writes a daily file
 * into a given folder. The file tests cover pruning of old daily files, escaping of control
 * characters so each entry stays one line, permissions limited to the owner, and a size cap, after
 * which a closing notice is written and the rest of the day's entries are dropped, even across a
 * restart.
 */
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/Paths.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LoggingTest : public test::CoreFixture {
protected:
    // Removing the file output before the fixture tears down keeps one test's file from receiving
    // the next test's entries.
    void TearDown() override
    {
        core::Logging::removeFileOutput();
        test::CoreFixture::TearDown();
    }
};

TEST_F(LoggingTest, EntriesCarryFileFunctionAndLine)
{
    test::LogCapture log;
    // __LINE__ + 1 is the line of the macro call below, which must stay directly under this one.
    int line = __LINE__ + 1;
    SK_LOG_INFO("box %d named %s", 42, "客厅");

    ASSERT_EQ(log.lines().size(), 1u);
    // Only the base file name appears, and the function is TestBody because gtest puts each test's
    // body in that method.
    EXPECT_EQ(log.lines()[0], "LoggingTest.cpp:" + std::to_string(line) + " TestBody: box 42 named 客厅");
}

TEST_F(LoggingTest, TheLevelFiltersEntries)
{
    // At Warn, Debug and Info entries are dropped while Warn and Error are kept; Off is never
    // enabled.
    test::LogCapture log(core::LogLevel::Warn);
    SK_LOG_DEBUG("hidden");
    SK_LOG_INFO("hidden");
    SK_LOG_WARN("shown");
    SK_LOG_ERROR("shown too");
    EXPECT_EQ(log.lines().size(), 2u) << log.text();
    EXPECT_FALSE(core::Logging::isEnabled(core::LogLevel::Info));
    EXPECT_TRUE(core::Logging::isEnabled(core::LogLevel::Error));
    EXPECT_FALSE(core::Logging::isEnabled(core::LogLevel::Off));
}

TEST_F(LoggingTest, TheDailyFileCanBeAddedLaterAndKeepsThreeDays)
{
    std::string folder = core::Paths::join(core::Paths::cachesDir(), "logs");
    ASSERT_TRUE(core::Paths::createDirectory(folder, true));
    // Four old daily files plus one file whose name does not match the daily pattern.
    for (const char* old : { "skarvo_2020-01-01.log", "skarvo_2020-01-02.log", "skarvo_2020-01-03.log",
             "skarvo_2020-01-04.log", "notes.txt" })
        ASSERT_TRUE(core::Paths::writeFileAtomically(folder + "/" + old, "old\n"));

    test::LogCapture quiet;
    // Adding the output keeps today's file and the two newest old daily files, and leaves files of
    // other names alone.
    ASSERT_TRUE(core::Logging::addFileOutput(folder));
    SK_LOG_WARN("into the file");
    core::Logging::flush();

    std::set<std::string> names;
    std::string today;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
        auto name = entry.path().filename().string();
        // Today's file is the one matching neither the old daily names nor the stray file.
        if (name.rfind("skarvo_2020", 0) != 0 && name != "notes.txt")
            today = entry.path().string();
    }
    EXPECT_EQ(names.size(), 4u); // today, the two newest old days, and the stranger
    EXPECT_TRUE(names.count("skarvo_2020-01-04.log"));
    EXPECT_TRUE(names.count("skarvo_2020-01-03.log"));
    EXPECT_TRUE(names.count("notes.txt"));
    ASSERT_FALSE(today.empty());
    auto text = core::Paths::readFile(today).value_or("");
    EXPECT_NE(text.find("[warning] LoggingTest.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("TestBody: into the file"), std::string::npos) << text;
}

TEST_F(LoggingTest, ControlCharactersInLoggedTextCannotForgeEntries)
{
    struct Case {
        std::string name; // as a server might send it
        std::string logged;
    };
    const std::vector<Case> cases = {
        { "客厅", "客厅" },
        { "a\r\n2026-01-01 00:00:00.000 [error] forged", "a\\r\\n2026-01-01 00:00:00.000 [error] forged" },
        { "\x1b[2Jcleared", "\\x1b[2Jcleared" },
        { "tab\there", "tab\\there" },
        { "bell\x07", "bell\\x07" },
        { "del\x7f", "del\\x7f" },
        { "c1\xc2\x9b", "c1\\u009b" }, // U+009B, a terminal's CSI
        { "é and \xc2\xa0", "é and \xc2\xa0" }, // printable U+00A0 stays
    };
    std::string folder = core::Paths::join(core::Paths::cachesDir(), "logs");
    test::LogCapture log;
    ASSERT_TRUE(core::Logging::addFileOutput(folder));
    for (const auto& c : cases)
        SK_LOG_WARN("box name %s", c.name.c_str());
    core::Logging::flush();

    auto lines = log.lines();
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(lines[i].ends_with("box name " + cases[i].logged)) << lines[i];

    // In the file, each entry is still exactly one line.
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder))
        text += core::Paths::readFile(entry.path().string()).value_or("");
    // Each entry ends in exactly one newline, so the newline count equals the number of entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(cases.size())) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST_F(LoggingTest, TheDailyFileIsTheUsersAloneAndStopsGrowingAtItsCap)
{
    std::string folder = core::Paths::join(core::Paths::cachesDir(), "logs");
    test::LogCapture quiet;
    // The cap is 4096 bytes, and 500 entries of this size go well past it.
    ASSERT_TRUE(core::Logging::addFileOutput(folder, 4096));
    for (int i = 0; i < 500; ++i)
        SK_LOG_WARN("entry %d of a chatty day", i);
    core::Logging::flush();

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
    // The file is readable and writable by its owner only, and the folder is open to its owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto text = core::Paths::readFile(files[0].string()).value_or("");
    EXPECT_LE(text.size(), 4096u);
    // Writing stops close to the cap: the early entries are present, the last is not, and the
    // closing notice ends the file within the 4096 bytes.
    EXPECT_GT(text.size(), 3500u);
    EXPECT_NE(text.find("entry 0 of a chatty day"), std::string::npos);
    EXPECT_EQ(text.find("entry 499"), std::string::npos);
    EXPECT_TRUE(text.ends_with("this day's log is full; further entries of the day are dropped\n")) << text;

    // A later start on the same day finds the file full and adds nothing.
    core::Logging::removeFileOutput();
    // Reopening on the same day finds the file full, so the later entry leaves it byte for byte
    // unchanged.
    ASSERT_TRUE(core::Logging::addFileOutput(folder, 4096));
    SK_LOG_WARN("after a restart");
    core::Logging::flush();
    EXPECT_EQ(core::Paths::readFile(files[0].string()), text);
}

TEST_F(LoggingTest, AFileOutputThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(core::Paths::writeFileAtomically(home() + "/plain", "x"));
    test::LogCapture log;
    // A regular file stands where the folder's parent should be, so no folder can be made there;
    // addFileOutput returns false and logs "no log file".
    EXPECT_FALSE(core::Logging::addFileOutput(home() + "/plain/logs"));
    EXPECT_TRUE(log.contains("no log file")) << log.text();
}

} // namespace
