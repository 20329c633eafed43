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

    void cancel();
    bool isPending() const;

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
