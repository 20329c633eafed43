#include "app/WindowRunner.h"

#include "app/ScriptRunner.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQManager.h"
#include "platform/automation/Driver.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WindowActivity.h"

#include <string>

namespace app {

int WindowRunner::run(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity,
    std::optional<double> runFor)
{
    auto& loop = core::MainLoop::main();
    window->on_close = [&loop] {
        SK_LOG_INFO("window closed");
        loop.quit(0);
    };
    desktop::DesktopSession::watchStopSignals([&loop](int signal) {
        SK_LOG_INFO("window run: signal %d, stopping", signal);
        loop.quit(0);
    });
    core::DelayedCall deadline;
    if (runFor) {
        deadline = loop.after(*runFor, [&loop] {
            SK_LOG_INFO("window run: time is up");
            loop.quit(0);
        });
    }

    loop.run();
    deadline.cancel();
    finish(window, activity);
    return 0;
}

int WindowRunner::runScript(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity,
    const std::filesystem::path& script)
{
    // The steps act on the application's window, the key window.
    automation::Driver driver;
    ScriptRunner runner(driver);
    window->on_close = [&runner] {
        SK_LOG_INFO("window closed");
        runner.stop("the window was closed");
    };
    desktop::DesktopSession::watchStopSignals([&runner](int signal) {
        SK_LOG_INFO("window run: signal %d, stopping", signal);
        runner.stop("signal " + std::to_string(signal) + " arrived");
    });

    const int code = runner.runFile(script);
    // What the last steps sent reaches the server before the process ends,
    // unless the user ended the run.
    driver.waitUntil([] { return LMQHttpAdepter::requestsInFlight() == 0; }, ScriptRunner::kLastRequestsSeconds);
    finish(window, activity);
    return code;
}

void WindowRunner::finish(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity)
{
    desktop::DesktopSession::watchStopSignals({});
    activity.windowClosed();
    window->on_close = nullptr;
    window->close();

    LMQManager::sharedInstance()->stop();
    core::UserDefaults::standard().synchronize();
    core::Logging::flush();
}

} // namespace app
