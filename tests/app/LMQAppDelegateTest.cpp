#include "app/LMQAppDelegate.h"

#include "additions/UIApplicationAdditions.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQUploadTask.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Network.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/services/sharing/SocialShare.h"
#include "platform/services/speech/SpeechRecognizer.h"
#include "platform/services/speech/SpeechSettings.h"
#include "platform/services/analytics/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "viewcontroller/shell/LMQMViewController.h"

#include "support/AppStateFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SpeechDelegateRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class LMQAppDelegateTest : public test::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        ui::Application::sharedApplication().reset();
        core::Network::setReachableOverride(false);
    }
    void TearDown() override
    {
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        core::Network::setReachableOverride(std::nullopt);
        ui::Application::sharedApplication().reset();
        core::Config::reload();
        AppStateFixture::TearDown();
    }
};

TEST_F(LMQAppDelegateTest, LaunchConfiguresTheComponentsAndShowsTheRootScreenUnderAHiddenBar)
{
    test::ScopedEnv key("SKARVO_SHARE_APP_KEY", "0123456789abcdef01234567");
    test::ScopedEnv id("SKARVO_WECHAT_APP_ID", "wx0123456789abcdef");
    test::ScopedEnv secret("SKARVO_WECHAT_APP_SECRET", "secret-value-never-logged-0000000");
    test::ScopedEnv web("SKARVO_WEB_ADDRESS", "http://operator.example/");
    test::ScopedEnv speech("SKARVO_SPEECH_APP_ID", "5a1b2c3d");
    test::ScopedEnv api("SKARVO_API_HOST", "http://api.operator.example/");
    test::ScopedEnv upload("SKARVO_UPLOAD_HOST", "http://upload.operator.example/");
    test::LogCapture logs;

    auto delegate = LMQAppDelegate::create();
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions());

    auto& share = services::SocialShare::sharedInstance();
    EXPECT_TRUE(share.hasAppKey());
    EXPECT_EQ(share.supportedOrientations(), 30u);
    EXPECT_EQ(share.messagingAppId(), "wx0123456789abcdef");
    EXPECT_TRUE(share.hasMessagingAppSecret());
    EXPECT_EQ(share.messagingLinkUrl(), "http://operator.example/");
    EXPECT_TRUE(share.isMicroblogSSO());
    EXPECT_EQ(share.microblogRedirectUrl(), "http://operator.example/");
    EXPECT_TRUE(services::UsageAnalytics::sharedInstance().isStarted());
    EXPECT_EQ(services::UsageAnalytics::sharedInstance().channel(), "1");
    auto speechRecognizer = services::SpeechRecognizer::sharedInstance();
    ASSERT_TRUE(speechRecognizer);
    EXPECT_TRUE(speechRecognizer->hasAppId());
    EXPECT_EQ(speechRecognizer->startupTimeout(), 20.0);
    EXPECT_EQ(services::SpeechSettings::logLevel(), 0);
    EXPECT_FALSE(services::SpeechSettings::isConsoleLog());
    EXPECT_EQ(services::SpeechSettings::logFolder(), core::Paths::cachesDir());
    EXPECT_EQ(logs.text().find("5a1b2c3d"), std::string::npos);
    EXPECT_EQ(logs.text().find("secret-value-never-logged"), std::string::npos);
    EXPECT_EQ(logs.text().find("0123456789abcdef01234567"), std::string::npos);

    EXPECT_EQ(LMQHttpAdepter::apiHost(), "http://api.operator.example/");
    EXPECT_EQ(LMQUploadTask::uploadHost(), "http://upload.operator.example/");

    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    auto navigation = delegate->rootNavVC();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(window->rootViewController(), navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_FALSE(navigation->viewControllers().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQMViewController>(navigation->viewControllers().front()));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::LightContent);

    // A memory warning empties the image memory cache and nothing else.
    auto& cache = pictures::ImageLoader::sharedInstance()->cache();
    cache.keep("http://images.example/a.png", ui::Image::filled(2, 2, ui::Color::white()), pictures::DecodeTarget::whole());
    ASSERT_EQ(cache.memoryCount(), 1u);
    core::Application::sharedInstance().receiveMemoryWarning();
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_EQ(navigation->viewControllers().front(), delegate->rootNavVC()->viewControllers().front());

    // Below system version 7 the status bar style stays as it was.
    test::ScopedEnv older("SKARVO_SYSTEM_VERSION", "6.1");
    core::Config::reload();
    ui::Application::sharedApplication().reset();
    auto again = LMQAppDelegate::create();
    again->didFinishLaunchingWithOptions();
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::Default);
    EXPECT_TRUE(again->window()->isKeyWindow());
}

TEST_F(LMQAppDelegateTest, AScriptedRunHearsItsPhraseInEveryDictation)
{
    test::ScopedEnv phrase("SKARVO_SPEECH_PHRASE", "天合体育");
    core::Config::reload();
    auto delegate = LMQAppDelegate::create();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());

    auto recognizer = services::SpeechRecognizer::sharedInstance();
    ASSERT_TRUE(recognizer);
    auto recorder = std::make_shared<test::SpeechDelegateRecorder>();
    recognizer->setDelegate(recorder);
    for (int dictation = 0; dictation < 2; ++dictation) {
        recorder->events.clear();
        ASSERT_TRUE(recognizer->startListening());
        advance(3);
        EXPECT_EQ(recorder->milestones(),
            (std::vector<std::string> { "begin", "end", "results 天合体育 last", "completed 0" }));
    }
}

TEST_F(LMQAppDelegateTest, LaunchMakesTheFirstRunObserverOnTheMainLoop)
{
    auto delegate = LMQAppDelegate::create();
    delegate->didFinishLaunchingWithOptions();
    core::MainLoop::main().runPending();

    // The run is marked again when the application is about to resign active.
    core::UserDefaults::standard().remove("version");
    ASSERT_TRUE(isFirstRun());
    core::Application::sharedInstance().setState(core::Application::State::Inactive);
    EXPECT_FALSE(isFirstRun());
    core::Application::sharedInstance().setState(core::Application::State::Active);
}

} // namespace
