#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/Paths.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class LoggingTest : public test::CoreFixture {
protected:
    void TearDown() override
    {
        core::Logging::removeFileOutput();
        test::CoreFixture::TearDown();
    }
};

TEST_F(LoggingTest, EntriesCarryFileFunctionAndLine)
{
    test::LogCapture log;
    int line = __LINE__ + 1;
    SK_LOG_INFO("box %d named %s", 42, "客厅");

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "LoggingTest.cpp:" + std::to_string(line) + " TestBody: box 42 named 客厅");
}

TEST_F(LoggingTest, TheLevelFiltersEntries)
{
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
    for (const char* old : { "skarvo_2020-01-01.log", "skarvo_2020-01-02.log", "skarvo_2020-01-03.log",
             "skarvo_2020-01-04.log", "notes.txt" })
        ASSERT_TRUE(core::Paths::writeFileAtomically(folder + "/" + old, "old\n"));

    test::LogCapture quiet;
    ASSERT_TRUE(core::Logging::addFileOutput(folder));
    SK_LOG_WARN("into the file");
    core::Logging::flush();

    std::set<std::string> names;
    std::string today;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
        auto name = entry.path().filename().string();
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

TEST_F(LoggingTest, AFileOutputThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(core::Paths::writeFileAtomically(home() + "/plain", "x"));
    test::LogCapture log;
    EXPECT_FALSE(core::Logging::addFileOutput(home() + "/plain/logs"));
    EXPECT_TRUE(log.contains("no log file")) << log.text();
}

} // namespace
