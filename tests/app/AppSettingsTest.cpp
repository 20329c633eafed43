#include "app/AppSettings.h"

#include "platform/core/Settings.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using app::AppSettings;

using AppSettingsTest = test::CoreFixture;

TEST_F(AppSettingsTest, NothingIsCompiledIn)
{
    std::vector<std::unique_ptr<test::ScopedEnv>> unset;
    for (const auto& name : AppSettings::names())
        unset.push_back(std::make_unique<test::ScopedEnv>(name, std::nullopt));
    const AppSettings settings = AppSettings::read();
    EXPECT_EQ(settings.apiHost, "");
    EXPECT_EQ(settings.uploadHost, "");
    EXPECT_EQ(settings.summary(), AppSettings {}.summary());
}

TEST_F(AppSettingsTest, ComeFromTheEnvironmentThenTheSettingsFile)
{
    ASSERT_TRUE(test::writeSettingsFile("SKARVO_API_HOST = http://file/\n"
              "SKARVO_UPLOAD_HOST=\"http://upload-file/\"\n"
              "SKARVO_SPEECH_APP_ID=5a5b5c5d\n"));
    test::ScopedEnv api("SKARVO_API_HOST", "http://env/");
    test::ScopedEnv upload("SKARVO_UPLOAD_HOST", ""); // empty counts as unset
    test::ScopedEnv web("SKARVO_WEB_ADDRESS", "http://operator.example/");

    const AppSettings settings = AppSettings::read();
    EXPECT_EQ(settings.apiHost, "http://env/");
    EXPECT_EQ(settings.uploadHost, "http://upload-file/");
    EXPECT_EQ(settings.speechAppId, "5a5b5c5d");
    EXPECT_EQ(settings.webAddress, "http://operator.example/");
}

TEST_F(AppSettingsTest, SecretsAndHostCredentialsNeverReachTheLog)
{
    test::ScopedEnv key("SKARVO_ANALYTICS_KEY", "0123456789abcdef01234567");
    test::ScopedEnv secret("SKARVO_WECHAT_APP_SECRET", "fedcba9876543210fedcba9876543210");
    test::ScopedEnv api("SKARVO_API_HOST", "http://user:hunter2@api.example:8080/path");
    test::ScopedEnv upload("SKARVO_UPLOAD_HOST", "upload.example@mirror.example");
    ASSERT_TRUE(test::writeSettingsFile("SKARVO_SPEECH_APP_ID=5a5b5c5d\nSKARVO_BOGUS=topsecret\n"));
    test::LogCapture log(core::LogLevel::Trace);

    const core::Settings file = core::Settings::load();
    const AppSettings settings = AppSettings::read(file);
    file.warnUnknown(AppSettings::names());
    EXPECT_EQ(settings.speechAppId, "5a5b5c5d");

    const std::string all = log.text() + settings.summary();
    for (const char* hidden : { "0123456789abcdef", "fedcba98", "hunter2", "5a5b5c5d", "topsecret" })
        EXPECT_EQ(all.find(hidden), std::string::npos) << hidden << " in:\n" << all;
    EXPECT_NE(all.find("http://***@api.example:8080/path"), std::string::npos) << all;
    EXPECT_NE(all.find("***@mirror.example"), std::string::npos) << all;
    EXPECT_NE(all.find("analytics set"), std::string::npos) << all;
    EXPECT_NE(all.find("SKARVO_BOGUS"), std::string::npos) << all; // the unknown key is named
}

} // namespace
