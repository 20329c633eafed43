/*
 * Keeps the process-wide clock, a real one unless replaced, and builds a blocking sleep on the
 * clock's own schedule(). A sleep on a manual clock therefore ends only once that clock is
 * advanced past the deadline.
 */
#include "platform/core/Clock.h"

#include "platform/core/RealClock.h"
#include "platform/core/SharedSlot.h"

#include <condition_variable>
#include <mutex>

namespace core {

namespace {
SharedSlot<Clock>& sharedClock()
{
    static auto* slot = new SharedSlot<Clock>([] { return std::make_shared<RealClock>(); });
    return *slot;
}
} // namespace

std::shared_ptr<Clock> Clock::sharedInstance()
{
    return sharedClock().get();
}

void Clock::setSharedInstance(std::shared_ptr<Clock> clock)
{
    sharedClock().set(std::move(clock));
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
    // Shared with the callback, which the clock holds and may destroy after this function returns.
    auto wake = std::make_shared<Wake>();
    schedule(now() + seconds, [wake] {
        std::lock_guard lock(wake->mutex);
        wake->done = true;
        wake->cv.notify_all();
    });
    std::unique_lock lock(wake->mutex);
    // The predicate covers a callback that ran before the wait began and any spurious wake-up.
    wake->cv.wait(lock, [&] { return wake->done; });
}

} // namespace core
