#include "app/SkarvoMain.h"

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/LMQAppDelegate.h"
#include "app/ScriptRunner.h"
#include "app/WindowRunner.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQManager.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MemoryPressureMonitor.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WindowActivity.h"
#include "platform/media/MpvSession.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Resources.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The application's icon at the sizes the resources hold (icons/skarvo-N.png).
std::vector<std::string> applicationIconFiles()
{
    std::vector<std::string> files;
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        if (auto found = ui::Resources::find("icons/skarvo-" + std::to_string(size) + ".png"))
            files.push_back(found->path);
    }
    return files;
}

} // namespace

int skarvoMain(int argc, char** argv)
{
    std::string error;
    auto options = app::CommandLine::parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "skarvo: %s\n%s", error.c_str(), app::CommandLine::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::CommandLine::usage().c_str(), stdout);
        return 0;
    }

    // Without --headless the application shows in a window of the desktop.
    const bool windowed = !options->headless;
    std::string noDisplay;
    if (windowed && !desktop::DesktopSession::open(&noDisplay)) {
        std::fprintf(stderr, "skarvo: cannot open a window: %s (use --headless to run without one)\n", noDisplay.c_str());
        return 1;
    }
    // From here a stop signal ends the window's run, even one that comes
    // before the run has started.
    if (windowed)
        app::WindowRunner::watchStopSignals();
    // On a desktop the players' sound goes to its sound server; where there
    // is none, nowhere, and the pictures play on all the same.
    if (windowed)
        media::MpvSession::setAudioOutput("pipewire,pulse,null");

    // Everything the application writes (settings, device id, the store,
    // photo copies, logs) is its user's alone.
    ::umask(077);
    core::MainLoop::main().adoptCurrentThread();
    core::Config::reload();
    core::Logging::setup(core::LogLevel::Info);
    core::Logging::addFileOutput(core::Paths::join(core::Paths::cachesDir(), "logs"));
    const auto settings = core::Settings::load();
    const auto appSettings = app::AppSettings::read(settings);
    SK_LOG_INFO("%s %s (%s) starting%s: %s, %s", core::Device::displayName().c_str(),
        core::Device::appShortVersion().c_str(), core::Device::buildVersion().c_str(),
        options->headless ? " headless" : "", core::Config::current().summary().c_str(),
        appSettings.summary().c_str());
    auto known = core::Config::names();
    for (auto& name : app::AppSettings::names())
        known.push_back(std::move(name));
    settings.warnUnknown(known);

    // Whichever way the run ends, the picture downloads still under way go
    // with the shared loader, their files with them, once the screens are
    // gone: nothing else would remove them before the process ends.
    struct PictureDownloadsEnd {
        PictureDownloadsEnd() = default;
        PictureDownloadsEnd(const PictureDownloadsEnd&) = delete;
        PictureDownloadsEnd& operator=(const PictureDownloadsEnd&) = delete;
        ~PictureDownloadsEnd() { pictures::ImageLoader::setSharedInstance(nullptr); }
    } pictureDownloadsEnd;
    // The delegate starts the application state (its tick logs the device
    // in) before any screen, then shows the window with the root screen.
    auto delegate = LMQAppDelegate::create(appSettings);
    delegate->didFinishLaunchingWithOptions();
    // The machine running short of memory reaches the screens and the picture
    // cache as the memory warning, until the run ends.
    const auto memoryPressure = core::MemoryPressureMonitor::start();
    std::shared_ptr<desktop::DesktopWindow> shown;
    // In a window the application is active, inactive or in the background
    // as the window is focused, not or minimised; headless it stays active.
    std::unique_ptr<desktop::WindowActivity> activity;
    if (windowed) {
        desktop::DesktopSession::setWindowIcon(applicationIconFiles());
        shown = desktop::DesktopWindow::create(delegate->window(), core::Device::displayName());
        shown->show();
        activity = std::make_unique<desktop::WindowActivity>(*shown);
    }

    // A script acts on the window the same way with or without a desktop.
    if (options->script && windowed)
        return app::WindowRunner::runScript(shown, *activity, *options->script);
    if (options->script) {
        const int code = app::ScriptRunner::runOnKeyWindow(*options->script);
        // What the last steps sent (the play-history record of a player just
        // left) reaches the server before the process ends.
        core::MainLoop::main().runUntil([] { return LMQHttpAdepter::requestsInFlight() == 0; },
            app::ScriptRunner::kLastRequestsSeconds);
        // The application state ticks on a queue of its own: stopped here, it
        // no longer reads what the end of the process is tearing down.
        LMQManager::sharedInstance()->stop();
        core::Logging::flush();
        return code;
    }
    if (windowed)
        return app::WindowRunner::run(shown, *activity, options->runFor);
    return app::HeadlessRunner::run(options->runFor);
}
