#pragma once

#include "platform/core/DelayedCall.h"

#include <functional>
#include <memory>

namespace ui {

// The end of a screen transition (present, dismiss, push, pop): headless, the
// new state applies at once and this runs the closing steps (did-appear
// callbacks, completion) once the transition's time has passed on the clock.
// Starting a new transition while one is pending first completes the pending
// one, so callbacks never interleave. Destroying it drops a pending end.
class PendingTransition {
public:
    PendingTransition() = default;
    PendingTransition(const PendingTransition&) = delete;
    PendingTransition& operator=(const PendingTransition&) = delete;

    // Runs `finish` after `seconds` on the main loop, or at once when
    // `seconds` is 0 or less. A pending end is completed first.
    void start(double seconds, std::function<void()> finish);
    // Runs a pending end now.
    void complete();
    bool isPending() const;

private:
    struct State {
        std::function<void()> finish;
        core::DelayedCall call;
    };
    std::shared_ptr<State> m_state;
};

} // namespace ui
