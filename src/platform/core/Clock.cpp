#include "platform/core/Clock.h"
#include "platform/core/RealClock.h"

#include <condition_variable>
#include <mutex>

namespace core {

namespace {
std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;
}

std::shared_ptr<Clock> Clock::current()
{
    std::lock_guard lock(g_clockMutex);
    if (!g_clock)
        g_clock = std::make_shared<RealClock>();
    return g_clock;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

void Clock::sleepFor(double seconds)
{
    if (seconds <= 0)
        return;
    struct Wake {
        std::mutex mutex;
        std::condition_variable cv;
        bool done { false };
    };
    auto wake = std::make_shared<Wake>();
    schedule(now() + seconds, [wake] {
        std::lock_guard lock(wake->mutex);
        wake->done = true;
        wake->cv.notify_all();
    });
    std::unique_lock lock(wake->mutex);
    wake->cv.wait(lock, [&] { return wake->done; });
}

} // namespace core
