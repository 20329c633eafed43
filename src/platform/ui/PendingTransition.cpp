#include "platform/ui/PendingTransition.h"

#include "platform/core/MainLoop.h"

namespace ui {

PendingTransition::~PendingTransition()
{
    if (m_state)
        m_state->call.cancel();
}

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
    std::weak_ptr<State> weak = state;
    m_state = state;
    state->call = core::MainLoop::main().after(seconds, [weak] {
        auto s = weak.lock();
        if (!s || !s->finish)
            return;
        auto fn = std::move(s->finish);
        s->finish = nullptr;
        fn();
    });
}

void PendingTransition::complete()
{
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
