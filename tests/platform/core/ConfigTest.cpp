/*
 * Checks the process-wide settings object. Each test calls Config::reload to rebuild it from
 * defaults, the settings file and environment variables, then reads the result through
 * Config::current. An environment value takes precedence over the file. A value that fails to
 * parse, or falls outside its range, leaves the field at its default and logs the refused text
 * together with that default. Config::set replaces the current settings directly, and a reference
 * taken from Config::current must keep its contents across later set and reload calls.
 */
#include "platform/core/Config.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using core::Config;

using ConfigTest = test::CoreFixture;

// With no settings given by the test, reload yields the built-in defaults: a 320 by 568 point
// screen at scale 2, the fixture's home folder and an empty resources folder.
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
    // The file sets width 375 and the environment sets 414, so a read width of 414 shows the
    // environment wins. Scale and resources, set only in the file, come from it. Height stays at
    // its default of 568 because neither source sets it.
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
    // Each value is either not a number, not positive, followed by extra text, not finite, or
    // ("99999") above the allowed scale; each one must leave the default of 2.
    for (const char* bad : { "abc", "0", "-2", "12px", "inf", "nan", "99999" }) {
        test::ScopedEnv scale("SKARVO_SCREEN_SCALE", bad);
        Config::reload();
        EXPECT_EQ(Config::current().screenScale, 2) << bad;
    }
    // The capture spans every reload in the loop, so this checks only that at least one refusal
    // was logged in this wording.
    EXPECT_TRUE(log.contains("is not a usable number, keeping 2")) << log.text();
}

TEST_F(ConfigTest, SizesInMBAndScreenPointsAreWholeNumbersWithinTheirRange)
{
    struct Case {
        const char* name;
        // Pointer to the Config member that the variable fills, so one loop can check every field.
        double Config::*field;
        const char* value;
        std::optional<double> read; // none: refused, the default kept
    };
    // The rows fix the accepted form: decimal digits with an optional fraction that must be zero
    // ("12." reads as 12, "32.0" as 32). Exponents, hex, a sign or a leading space are refused.
    // The memory cache takes 1 to 4096, and the disk cache takes 65536 but not 70000. Among these
    // rows, only the scale accepts a fractional value (1.5).
    const std::vector<Case> cases {
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "0.5", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "1e-9", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "0", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "5000", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "abc", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "12.5", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "1", 1 },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "4096", 4096 },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "1e3", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "0x10", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, " 12", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "+12", {} },
        { "SKARVO_IMAGE_CACHE_MB", &Config::imageCacheMB, "12.", 12 },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "2E2", {} },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "0.5", {} },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "70000", {} },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "abc", {} },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "65536", 65536 },
        { "SKARVO_IMAGE_DISK_CACHE_MB", &Config::imageDiskCacheMB, "32.0", 32 },
        { "SKARVO_SCREEN_WIDTH", &Config::screenWidth, "0.5", {} },
        { "SKARVO_SCREEN_WIDTH", &Config::screenWidth, "375.5", {} },
        { "SKARVO_SCREEN_WIDTH", &Config::screenWidth, "375.000000", 375 }, // as std::to_string writes it
        { "SKARVO_SCREEN_HEIGHT", &Config::screenHeight, "0.5", {} },
        { "SKARVO_SCREEN_HEIGHT", &Config::screenHeight, "5.68e2", {} },
        { "SKARVO_SCREEN_SCALE", &Config::screenScale, "1.5", 1.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        test::LogCapture log;
        test::ScopedEnv setting(c.name, c.value);
        Config::reload();
        // A refused row expects the field's value in a default-constructed Config, so no default
        // is written out per row.
        EXPECT_EQ(Config::current().*c.field, c.read.value_or(Config().*c.field));
        // The log must name the variable and its quoted text exactly when the row is refused;
        // !c.read is true only for rows without a read value.
        EXPECT_EQ(log.contains(std::string(c.name) + "=\"" + c.value + "\" is not a usable number"), !c.read)
            << log.text();
    }
    // One refusal checks the full wording: the memory cache's default of 64 is kept, and the
    // accepted range 1 to 4096 is stated.
    test::LogCapture log;
    test::ScopedEnv setting("SKARVO_IMAGE_CACHE_MB", "0.5");
    Config::reload();
    EXPECT_TRUE(log.contains("keeping 64 (a whole number from 1 to 4096)")) << log.text();
}

TEST_F(ConfigTest, ReferencesStayValidAcrossReloads)
{
    // before refers into the current settings. After set and reload replace them, it must still
    // show the old model, so neither call may free or overwrite the object it refers to.
    const Config& before = Config::current();
    std::string model = before.model;
    Config changed = before;
    changed.model = "changed";
    Config::set(changed);
    Config::reload();
    EXPECT_EQ(before.model, model);
}

} // namespace
