/*
 * Runs main-loop timers that keep themselves alive: each armed call captures a shared pointer to
 * its timer. Deadlines are absolute on the shared clock and each repeat is armed from the previous
 * deadline, not from when the call ran, so lateness does not add up.
 */
#include "platform/core/Timer.h"

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"

namespace core {

// Intervals below 0.0001 seconds, zero and negatives included, become 0.0001.
Timer::Timer(double interval, bool repeats, Fire fire)
    : m_interval(interval > 0.0001 ? interval : 0.0001)
    , m_repeats(repeats)
    , m_fire(std::move(fire))
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Fire fire)
{
    // The timer must be owned by a shared_ptr before arm calls shared_from_this.
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(fire)));
    timer->arm(Clock::sharedInstance()->now() + timer->m_interval);
    return timer;
}

void Timer::arm(double deadline)
{
    auto self = shared_from_this();
    double delay = deadline - Clock::sharedInstance()->now();
    m_call = MainLoop::main().after(delay, [self, deadline] {
        if (!self->m_valid)
            return;
        // Re-arming before the callback runs lets that callback invalidate the timer and cancel
        // the new call.
        if (self->m_repeats)
            self->arm(deadline + self->m_interval);
        else
            self->m_valid = false;
        if (auto fn = self->m_fire)
            fn(*self);
        if (!self->m_valid)
            self->m_fire = nullptr; // break cycles through captured state
    });
}

void Timer::invalidate()
{
    m_valid = false;
    m_call.cancel();
    m_fire = nullptr;
}

void Timer::fire()
{
    if (!m_valid)
        return;
    // Keeps the timer alive should the callback drop the last outside reference.
    auto self = shared_from_this();
    if (!m_repeats) {
        m_valid = false;
        m_call.cancel();
    }
    if (auto fn = m_fire)
        fn(*this);
}

} // namespace core
