#include "platform/core/Config.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Config;

using ConfigTest = test::CoreFixture;

TEST_F(ConfigTest, DefaultsDescribeTheStandardPhone)
{
    Config::reload();
    const auto& config = Config::current();
    EXPECT_EQ(config.home, home());
    EXPECT_EQ(config.screenWidth, 320);
    EXPECT_EQ(config.screenHeight, 568);
    EXPECT_EQ(config.screenScale, 2);
    EXPECT_EQ(config.model, "iPhone");
    EXPECT_EQ(config.resourcesFolder, "");
}

TEST_F(ConfigTest, ReadsThePlatformsSettingsFromTheEnvironmentAndTheFile)
{
    ASSERT_TRUE(test::writeSettingsFile("SKARVO_SCREEN_SCALE=3\nSKARVO_SCREEN_WIDTH=375\nSKARVO_RESOURCES=/opt/pictures\n"));
    test::ScopedEnv width("SKARVO_SCREEN_WIDTH", "414");
    Config::reload();

    const auto& config = Config::current();
    EXPECT_EQ(config.screenScale, 3);
    EXPECT_EQ(config.screenWidth, 414);
    EXPECT_EQ(config.screenHeight, 568);
    EXPECT_EQ(config.resourcesFolder, "/opt/pictures");
}

TEST_F(ConfigTest, UnusableNumbersKeepTheDefault)
{
    test::LogCapture log;
    for (const char* bad : { "abc", "0", "-2", "12px", "inf", "nan", "99999" }) {
        test::ScopedEnv scale("SKARVO_SCREEN_SCALE", bad);
        Config::reload();
        EXPECT_EQ(Config::current().screenScale, 2) << bad;
    }
    EXPECT_TRUE(log.contains("is not a usable number, keeping 2")) << log.text();
}

TEST_F(ConfigTest, ReferencesStayValidAcrossReloads)
{
    const Config& before = Config::current();
    std::string model = before.model;
    Config changed = before;
    changed.model = "changed";
    Config::set(changed);
    Config::reload();
    EXPECT_EQ(before.model, model);
}

} // namespace
