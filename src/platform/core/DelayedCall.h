#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <memory>
#include <stop_token>

namespace core {

// A call the main loop makes later: after a delay on the clock
// (MainLoop::after, postToOwnerAfter), before the display's next frame, or
// once a worker's work is done (runThenOnMain). The handle owns the call: it
// cancels it when it goes and when another call is assigned to it, so an
// owner keeps the calls it waits for as members and none outlives it. It
// moves and is not copied; a handle dropped at once cancels its call, so
// one is never ignored. Cancelling a call on the clock takes it off the
// clock, so nothing wakes for it. Any thread.
//
//     core::DelayedCall m_hintClose;
//     m_hintClose = core::postToOwnerAfter(weakSelf(this), kHintDelay, &LMQLiveTVSwitch::closeHint);
//
// A call that nothing should cancel is detached, with the reason beside it.
class [[nodiscard]] DelayedCall {
private:
    struct State;

public:
    // What runs a call keeps, without owning it: whether the call may still
    // run. Copies share one call.
    class Ticket {
    public:
        // Whether the call may run now (neither cancelled nor run before),
        // marking it run.
        bool claim() const;
        bool isPending() const;
        // Turns on once the call is cancelled: work that may stop early
        // looks at it.
        std::stop_token stopToken() const;

    private:
        friend class DelayedCall;
        explicit Ticket(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    DelayedCall() = default;
    ~DelayedCall();
    DelayedCall(DelayedCall&& other) noexcept = default;
    // Cancels the call held before.
    DelayedCall& operator=(DelayedCall&& other) noexcept;
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    // A call that something other than the clock runs (the display's next
    // frame, the main loop's next turn, a worker's end) through its ticket;
    // cancelling it only marks it.
    static DelayedCall unscheduled();

    void cancel();
    // Neither run nor cancelled (false for a handle that holds none).
    bool isPending() const;
    // Lets the call run whatever becomes of this handle, which then holds
    // none.
    void detach();
    // What the runner of an unscheduled call keeps.
    Ticket ticket() const;

private:
    friend class MainLoop;
    struct State {
        std::stop_source cancelled;
        std::atomic<bool> done { false };
        // Set before the handle is handed out, never changed after.
        std::weak_ptr<Clock> clock;
        ClockTimerId timer { 0 };
    };
    explicit DelayedCall(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace core
