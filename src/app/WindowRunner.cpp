#include "app/WindowRunner.h"

#include "manager/LMQManager.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WindowActivity.h"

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
    desktop::DesktopSession::watchStopSignals({});
    activity.windowClosed();
    window->on_close = nullptr;
    window->close();

    LMQManager::sharedInstance()->stop();
    core::UserDefaults::standard().synchronize();
    core::Logging::flush();
    return 0;
}

} // namespace app
