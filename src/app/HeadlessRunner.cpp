#include "app/HeadlessRunner.h"

#include "manager/LMQManager.h"
#include "model/LMQLink.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"

#include <atomic>
#include <csignal>

namespace app {

namespace {

// Set by the signal handler, read by a timer on the main loop: the handler
// itself does nothing that is unsafe inside a signal.
std::atomic<int> g_stopSignal { 0 };
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signal)
{
    g_stopSignal.store(signal);
}

// Installs the handler for SIGINT and SIGTERM while it lives.
class StopSignals {
public:
    StopSignals()
    {
        g_stopSignal.store(0);
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

} // namespace

int HeadlessRunner::run(std::optional<double> runFor)
{
    auto& loop = core::MainLoop::main();
    StopSignals signals;
    auto manager = LMQManager::sharedInstance();

    auto watch = core::Timer::scheduled(kSignalPoll, true, [&loop](core::Timer&) {
        if (int signal = g_stopSignal.load()) {
            SK_LOG_INFO("headless run: signal %d, stopping", signal);
            loop.quit(0);
        }
    });
    core::DelayedCall deadline;
    if (runFor) {
        SK_LOG_INFO("headless run for %.3g s", *runFor);
        deadline = loop.after(*runFor, [&loop] {
            SK_LOG_INFO("headless run: time is up");
            loop.quit(0);
        });
    } else {
        SK_LOG_INFO("headless run until SIGINT or SIGTERM");
    }

    loop.run();
    watch->invalidate();
    deadline.cancel();

    manager->stop();
    auto link = manager->getCurLMQLink();
    SK_LOG_INFO("headless run ends: login state %lld, uid %lld, %zu boxes, link type %d id %lld",
        static_cast<long long>(manager->loginState()), static_cast<long long>(manager->getCurUID()),
        manager->getBoxArray().size(), static_cast<int>(link->linkType()), static_cast<long long>(link->deviceID()));
    core::UserDefaults::standard().synchronize();
    core::Logging::flush();
    return 0;
}

} // namespace app
