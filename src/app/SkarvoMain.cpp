#include "app/SkarvoMain.h"

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/LMQAppDelegate.h"
#include "app/ScriptRunner.h"
#include "app/WindowRunner.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopWindow.h"

#include <cstdio>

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

    core::MainLoop::main().adoptCurrentThread();
    core::Config::reload();
    core::Logging::setup(core::LogLevel::Info);
    core::Logging::addFileOutput(core::Paths::join(core::Paths::cachesDir(), "logs"));
    SK_LOG_INFO("%s %s (%s) starting%s: %s", core::Device::displayName().c_str(),
        core::Device::appShortVersion().c_str(), core::Device::buildVersion().c_str(),
        options->headless ? " headless" : "", core::Config::current().summary().c_str());

    // The delegate starts the application state (its tick logs the device
    // in) before any screen, then shows the window with the root screen.
    auto delegate = LMQAppDelegate::create();
    delegate->didFinishLaunchingWithOptions();
    std::shared_ptr<desktop::DesktopWindow> shown;
    if (windowed) {
        shown = desktop::DesktopWindow::create(delegate->window(), core::Device::displayName());
        shown->show();
    }

    if (options->script) {
        // A script acts on the window the same way with or without a desktop.
        const int code = app::ScriptRunner::runOnKeyWindow(*options->script);
        core::Logging::flush();
        return code;
    }
    if (windowed)
        return app::WindowRunner::run(shown, options->runFor);
    return app::HeadlessRunner::run(options->runFor);
}
