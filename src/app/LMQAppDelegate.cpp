/*
 * Sets up the application at launch and then passes the application's lifecycle notices to the
 * delegate's hooks. makeSpeechEngine picks what voice search hears through: a scripted engine
 * repeating a configured phrase, or the recognizer reading the microphone or an audio file.
 * create() builds the delegate and didCreate() subscribes its hooks.
 * didFinishLaunchingWithOptions() then configures the services, the hosts and the window, in an
 * order where the servers are known before the application state is first made.
 */
#include "app/LMQAppDelegate.h"

#include "additions/AdditionsObserver.h"
#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQUploadTask.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/services/sharing/SocialShare.h"
#include "platform/services/speech/PocketSphinxEngine.h"
#include "platform/services/speech/ScriptedSpeechEngine.h"
#include "platform/services/speech/SpeechRecognizer.h"
#include "platform/services/speech/SpeechSettings.h"
#include "platform/services/analytics/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "viewcontroller/shell/LMQMViewController.h"

namespace {

// Voice search hears the microphone (or the audio file in its place); a
// scripted run may give the phrase every dictation hears instead.
std::shared_ptr<services::SpeechEngine> makeSpeechEngine(const core::Config& config)
{
    // An empty phrase keeps the real recognizer; any non-empty one replaces it for every
    // dictation.
    if (!config.speechPhrase.empty()) {
        auto scripted = std::make_shared<services::ScriptedSpeechEngine>();
        scripted->setRepeating(services::ScriptedSpeechEngine::Dictation::saying(config.speechPhrase));
        return scripted;
    }
    return std::make_shared<services::PocketSphinxEngine>(
        services::PocketSphinxEngine::Options { config.speechModel, config.speechAudio });
}

} // namespace

std::shared_ptr<LMQAppDelegate> LMQAppDelegate::create(app::AppSettings settings)
{
    return adopt(new LMQAppDelegate(std::move(settings)));
}

void LMQAppDelegate::didCreate()
{
    // The base class's step runs first; then each notice name is paired with the member function
    // it calls.
    Creatable::didCreate();
    // Before any screen's observers, which come later.
    const std::pair<const char*, void (LMQAppDelegate::*)()> hooks[] = {
        { core::kAppDidReceiveMemoryWarning, &LMQAppDelegate::applicationDidReceiveMemoryWarning },
        { core::kAppWillResignActive, &LMQAppDelegate::applicationWillResignActive },
        { core::kAppDidEnterBackground, &LMQAppDelegate::applicationDidEnterBackground },
        { core::kAppWillEnterForeground, &LMQAppDelegate::applicationWillEnterForeground },
        { core::kAppDidBecomeActive, &LMQAppDelegate::applicationDidBecomeActive },
        { core::kAppWillTerminate, &LMQAppDelegate::applicationWillTerminate },
    };
    // Each observer holds the delegate only weakly, so a notice arriving while the delegate is
    // destroyed reaches no freed object; the destructor unsubscribes everything registered under
    // this.
    for (const auto& entry : hooks)
        core::NotificationCenter::defaultCenter().addObserver(this, entry.first, core::weakTarget(weakSelf(this), entry.second));
}

LMQAppDelegate::~LMQAppDelegate()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

bool LMQAppDelegate::didFinishLaunchingWithOptions()
{
    // Marks the run as not the first one when the application resigns active.
    AdditionsObserver::scheduleSharedInstance();

    const app::AppSettings& settings = m_settings;

    auto& share = services::SocialShare::sharedInstance();
    share.setAppKey(settings.shareAppKey);
    share.setSupportedOrientations(kShareOrientations);
    share.setMessagingApp(settings.wechatAppId, settings.wechatAppSecret, settings.webAddress);
    share.setMicroblogSSO(true, settings.webAddress);

    services::UsageAnalytics::sharedInstance().start(settings.shareAppKey, 0, "1");

    services::SpeechSettings::setLogLevel(0);
    services::SpeechSettings::setConsoleLog(false);
    services::SpeechSettings::setLogFolder(core::Paths::cachesDir());
    // With app id X, the utility gets "appid=X,timeout=20000".
    services::SpeechRecognizer::createUtility("appid=" + settings.speechAppId + ",timeout=" + kSpeechTimeout,
        makeSpeechEngine(core::Config::current()));

    // Both hosts are set before the application state is first made below, since making it starts
    // the login.
    LMQHttpAdepter::setApiHost(settings.apiHost);
    LMQUploadTask::setUploadHost(settings.uploadHost);
    // The login is under way before the first screen shows.
    LMQAppState::sharedInstance();

    auto& application = ui::Application::sharedApplication();
    application.setStatusBarOrientation(ui::InterfaceOrientation::Portrait);

    m_window = ui::Window::create();
    // The light status bar style is set only on system version 7.0 or later; earlier systems keep
    // the default.
    if (core::Device::systemVersionNumber() >= 7.0)
        application.setStatusBarStyle(ui::StatusBarStyle::LightContent);

    auto root = LMQMViewController::create();
    // The window's root is the navigation container, not the root screen itself; the container's
    // bar is hidden below.
    m_rootNavVC = ui::NavigationController::create(root);
    m_rootNavVC->setNavigationBarHidden(true);
    m_window->setRootViewController(m_rootNavVC);
    m_window->setBackgroundColor(ui::Color::white());
    m_window->makeKeyAndVisible();
    return true;
}

void LMQAppDelegate::applicationDidReceiveMemoryWarning()
{
    // Only clearMemory on the image loader's cache; nothing else is released.
    pictures::ImageLoader::sharedInstance()->cache().clearMemory();
}
