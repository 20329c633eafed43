#include "platform/core/Config.h"
#include "platform/core/Paths.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>


namespace {

using core::Config;

class ConfigTest : public test::CoreFixture {
protected:
    void writeConf(const std::string& text)
    {
        ASSERT_TRUE(core::Paths::writeFileAtomically(core::Paths::join(core::Paths::configDir(), "skarvo.conf"), text));
    }
};

TEST_F(ConfigTest, DefaultsDescribeTheStandardPhone)
{
    test::ScopedEnv api("SKARVO_API_HOST", std::nullopt);
    Config::reload();
    const auto& config = Config::current();
    EXPECT_EQ(config.home, home());
    EXPECT_EQ(config.apiHost, "");
    EXPECT_EQ(config.screenWidth, 320);
    EXPECT_EQ(config.screenHeight, 568);
    EXPECT_EQ(config.screenScale, 2);
    EXPECT_EQ(config.model, "iPhone");
    EXPECT_EQ(config.analyticsKey, "");
}

TEST_F(ConfigTest, EnvironmentWinsOverTheFileWhichWinsOverDefaults)
{
    writeConf("# settings\n"
              "SKARVO_API_HOST = http://file/\n"
              "SKARVO_UPLOAD_HOST=\"http://upload-file/\"\n"
              "SKARVO_SCREEN_SCALE=3\n"
              "SKARVO_SCREEN_WIDTH=375\n"
              "SKARVO_HOME=/elsewhere\n"
              "not a setting line\n"
              "SKARVO_UNKNOWN=1\n");
    test::ScopedEnv api("SKARVO_API_HOST", "http://env/");
    test::ScopedEnv upload("SKARVO_UPLOAD_HOST", ""); // empty counts as unset
    test::ScopedEnv width("SKARVO_SCREEN_WIDTH", std::nullopt);
    test::LogCapture log;
    Config::reload();

    const auto& config = Config::current();
    EXPECT_EQ(config.apiHost, "http://env/");
    EXPECT_EQ(config.uploadHost, "http://upload-file/");
    EXPECT_EQ(config.screenScale, 3);
    EXPECT_EQ(config.screenWidth, 375);
    EXPECT_EQ(config.screenHeight, 568);
    EXPECT_EQ(config.home, home()); // the file cannot move the home it lives in
    EXPECT_TRUE(log.contains("skarvo.conf:7: not a KEY=VALUE line")) << log.text();
}

TEST_F(ConfigTest, UnusableNumbersKeepTheDefault)
{
    test::LogCapture log;
    for (const char* bad : { "abc", "0", "-2", "12px", "inf", "nan", "99999" }) {
        test::ScopedEnv scale("SKARVO_SCREEN_SCALE", bad);
        Config::reload();
        EXPECT_EQ(Config::current().screenScale, 2) << bad;
    }
}

TEST_F(ConfigTest, ReferencesStayValidAcrossReloads)
{
    const Config& before = Config::current();
    std::string apiHost = before.apiHost;
    Config changed = before;
    changed.apiHost = "http://changed/";
    Config::set(changed);
    Config::reload();
    EXPECT_EQ(before.apiHost, apiHost);
}

TEST_F(ConfigTest, SecretsAndHostCredentialsNeverReachTheLog)
{
    test::ScopedEnv key("SKARVO_ANALYTICS_KEY", "0123456789abcdef01234567");
    test::ScopedEnv secret("SKARVO_WECHAT_APP_SECRET", "fedcba9876543210fedcba9876543210");
    test::ScopedEnv api("SKARVO_API_HOST", "http://user:hunter2@api.example:8080/path");
    test::LogCapture log(core::LogLevel::Trace);
    writeConf("SKARVO_SPEECH_APP_ID=5a5b5c5d\nSKARVO_BOGUS=topsecret\n");
    Config::reload();

    EXPECT_EQ(Config::current().speechAppId, "5a5b5c5d");
    std::string all = log.text() + Config::current().summary();
    for (const char* hidden : { "0123456789abcdef", "fedcba98", "hunter2", "5a5b5c5d", "topsecret" })
        EXPECT_EQ(all.find(hidden), std::string::npos) << hidden << " in:\n" << all;
    EXPECT_NE(all.find("api.example:8080"), std::string::npos);
    EXPECT_NE(all.find("SKARVO_BOGUS"), std::string::npos); // the unknown key is named
}

} // namespace
