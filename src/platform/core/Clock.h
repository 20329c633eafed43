#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace core {

using ClockTimerId = std::uint64_t;

// The one source of time. Every delay, timer, timeout and sleep of the system
// goes through the current clock, so tests can swap in a ManualClock and run a
// twenty-second rule in microseconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic seconds from an arbitrary origin.
    virtual double now() const = 0;
    // Seconds since the Unix epoch.
    virtual double wallTime() const = 0;

    // Runs `fn` once `now()` has reached `deadline`. `fn` runs on the clock's
    // own timer thread (real clock) or inside ManualClock::advance, so it must
    // be quick: it usually posts work somewhere else.
    virtual ClockTimerId schedule(double deadline, std::function<void()> fn) = 0;
    // Cancels a scheduled callback; a no-op when it already ran.
    virtual void cancel(ClockTimerId id) = 0;

    // Blocks the calling (worker) thread until `seconds` of clock time passed.
    virtual void sleepFor(double seconds);

    static std::shared_ptr<Clock> sharedInstance();
    static void setSharedInstance(std::shared_ptr<Clock> clock);
};

} // namespace core
