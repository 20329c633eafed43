/*
 * Checks how Settings::load merges a KEY=VALUE file with the process environment. Each test fixes
 * its inputs first: a file written with the support helper, and variables set, emptied or unset
 * with ScopedEnv. It then loads once and compares value(), origin(), home() and filePath() with
 * what it expects. It also reads the captured log for the warnings that loading and warnUnknown
 * write. Log lines are matched as substrings, so a change to the loader's wording has to be
 * repeated here.
 */
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using core::Settings;

using SettingsTest = test::CoreFixture;

TEST_F(SettingsTest, EnvironmentWinsOverTheFileAndEmptyCountsAsUnset)
{
    ASSERT_TRUE(test::writeSettingsFile("# settings\n"
              "A_FROM_BOTH = file\n"
              "A_FROM_FILE=\"quoted value\"\n"
              "A_EMPTY_IN_ENV='from file'\n"
              "A_EMPTY_IN_FILE=\n"
              "SKARVO_HOME=/elsewhere\n"
              "not a setting line\n"));
    // std::nullopt leaves A_FROM_FILE unset, so the file's value is the one seen. The empty
    // A_EMPTY_IN_ENV must count as unset and lose to the file.
    test::ScopedEnv both("A_FROM_BOTH", "env");
    test::ScopedEnv emptyEnv("A_EMPTY_IN_ENV", "");
    test::ScopedEnv fileOnly("A_FROM_FILE", std::nullopt);
    // The capture starts before load so that the warnings load writes are caught.
    test::LogCapture log;
    const Settings settings = Settings::load();

    // Each row holds the expected value, or nullopt when neither source gives a non-empty one, and
    // whether origin() must answer "environment". An empty value in the file reads as unset, just
    // like an empty one in the environment.
    const struct {
        const char* name;
        std::optional<std::string> value;
        bool fromEnvironment;
    } table[] = {
        { "A_FROM_BOTH", "env", true },
        { "A_FROM_FILE", "quoted value", false },
        { "A_EMPTY_IN_ENV", "from file", false },
        { "A_EMPTY_IN_FILE", std::nullopt, false },
        { "A_NOWHERE", std::nullopt, false },
        { "SKARVO_HOME", home(), true }, // the file cannot move the home it lives in
    };
    for (const auto& row : table) {
        EXPECT_EQ(settings.value(row.name), row.value) << row.name;
        EXPECT_EQ(settings.origin(row.name) == "environment", row.fromEnvironment) << row.name;
    }
    EXPECT_EQ(settings.home(), home());
    EXPECT_TRUE(log.contains("skarvo.conf:7: not a KEY=VALUE line")) << log.text();
    // The file's SKARVO_HOME=/elsewhere is refused, and the refusal is logged rather than passed
    // over in silence.
    EXPECT_TRUE(log.contains("SKARVO_HOME is read from the environment only")) << log.text();
}

// No settings file is written here, so loading must succeed quietly: no value, the default path
// under the config directory, and not one log line.
TEST_F(SettingsTest, AMissingFileReadsAsEmpty)
{
    test::LogCapture log;
    const Settings settings = Settings::load();
    EXPECT_EQ(settings.value("SKARVO_SCREEN_SCALE"), std::nullopt);
    EXPECT_EQ(settings.filePath(), core::Paths::join(core::Paths::configDir(), "skarvo.conf"));
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

// warnUnknown is given the accepted names and logs only names outside that list, never their
// values, so the value of a misspelt key stays out of the log.
TEST_F(SettingsTest, UnknownNamesAreLoggedWithoutTheirValues)
{
    ASSERT_TRUE(test::writeSettingsFile("SKARVO_KNOWN=1\nSKARVO_BOGUS=topsecret\n"));
    test::LogCapture log;
    Settings::load().warnUnknown({ "SKARVO_KNOWN" });
    EXPECT_TRUE(log.contains("unknown setting SKARVO_BOGUS")) << log.text();
    EXPECT_FALSE(log.contains("SKARVO_KNOWN")) << log.text();
    EXPECT_FALSE(log.contains("topsecret")) << log.text();
}

} // namespace
