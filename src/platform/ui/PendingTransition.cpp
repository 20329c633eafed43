/*
 * Runs a transition's closing callback at most once, either when its delayed call fires or earlier
 * through complete(). The callback lives in a State that only m_state owns, and the timer holds
 * just a weak pointer to it.
 */
#include "platform/ui/PendingTransition.h"

#include "platform/core/RunThenOnMain.h"

namespace ui {

void PendingTransition::start(double seconds, std::function<void()> finish)
{
    complete();
    if (seconds <= 0) {
        if (finish)
            finish();
        return;
    }
    auto state = std::make_shared<State>();
    state->finish = std::move(finish);
    m_state = state;
    state->call = core::postToOwnerAfter(std::weak_ptr<State>(state), seconds, [](State& s) {
        if (!s.finish)
            return;
        auto fn = std::move(s.finish);
        s.finish = nullptr;
        fn();
    });
}

void PendingTransition::complete()
{
    // Taken out before the callback runs, so a start() made from inside the callback finds nothing
    // pending.
    auto state = std::move(m_state);
    m_state.reset();
    if (!state || !state->finish)
        return;
    state->call.cancel();
    auto fn = std::move(state->finish);
    state->finish = nullptr;
    fn();
}

bool PendingTransition::isPending() const
{
    return m_state && m_state->finish;
}

} // namespace ui
