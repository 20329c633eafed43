#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <memory>

namespace core {

// Handle of a call scheduled with MainLoop::after. Copies share one call;
// dropping the handle does not cancel it. Cancelling takes it off the clock,
// so nothing wakes for it.
class DelayedCall {
public:
    DelayedCall() = default;
    // A call that something other than the clock runs (the display's next
    // frame); cancelling it only marks it.
    static DelayedCall unscheduled();

    void cancel();
    bool isPending() const;
    // Whether it may run now (not cancelled, not run before), marking it run.
    bool claim();

private:
    friend class MainLoop;
    struct State {
        std::atomic<bool> cancelled { false };
        std::atomic<bool> done { false };
        // Set before the handle is handed out, never changed after.
        std::weak_ptr<Clock> clock;
        ClockTimerId timer { 0 };
    };
    explicit DelayedCall(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<State> m_state;
};

} // namespace core
