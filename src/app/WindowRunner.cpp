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

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace app {

namespace {

// What a stop signal does in the window run under way, and a signal that
// came before any run had started. Main thread.
struct WindowStopSignals {
    std::function<void(int)> handler;
    std::optional<int> pending;
};

WindowStopSignals& windowStopSignals()
{
    static WindowStopSignals signals;
    return signals;
}

// The run's answer to a stop signal (empty: the run is over); one that came
// before reaches it on the main loop, once the run turns it.
void answerStopSignals(std::function<void(int)> handler)
{
    auto& signals = windowStopSignals();
    signals.handler = std::move(handler);
    if (!signals.handler || !signals.pending)
        return;
    core::MainLoop::main().post([signal = *std::exchange(signals.pending, std::nullopt)] {
        if (const auto& answer = windowStopSignals().handler)
            answer(signal);
    });
}

} // namespace

void WindowRunner::watchStopSignals()
{
    desktop::DesktopSession::watchStopSignals([](int signal) {
        auto& signals = windowStopSignals();
        if (signals.handler)
            signals.handler(signal);
        else
            signals.pending = signal;
    });
}

int WindowRunner::run(const std::shared_ptr<desktop::DesktopWindow>& window, desktop::WindowActivity& activity,
    std::optional<double> runFor)
{
    auto& loop = core::MainLoop::main();
    window->on_close = [&loop] {
        SK_LOG_INFO("window closed");
        loop.quit(0);
    };
    answerStopSignals([&loop](int signal) {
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
    answerStopSignals([&runner](int signal) {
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
    answerStopSignals({});
    activity.windowClosed();
    window->on_close = nullptr;
    window->close();

    LMQManager::sharedInstance()->stop();
    core::UserDefaults::standard().synchronize();
    core::Logging::flush();
}

} // namespace app
