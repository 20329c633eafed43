/*
 * Implements the handle over one shared State: the handle cancels through the stop source and, for
 * a clock call, removes its timer, while a Ticket claims the call by flipping done once. Cancel
 * and claim race on these two flags, so whichever of request_stop and done.exchange comes first
 * decides whether the call runs.
 */
#include "platform/core/DelayedCall.h"

#include <utility>

namespace core {

DelayedCall::DelayedCall(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

DelayedCall::~DelayedCall()
{
    cancel();
}

DelayedCall& DelayedCall::operator=(DelayedCall&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

DelayedCall DelayedCall::unscheduled()
{
    return DelayedCall(std::make_shared<State>());
}

void DelayedCall::cancel()
{
    // One that has run has left the clock already.
    if (!m_state || !m_state->cancelled.request_stop() || m_state->done)
        return;
    // An unscheduled call has an empty clock, so for it cancelling only marks the state.
    if (auto clock = m_state->clock.lock())
        clock->cancel(m_state->timer);
}

bool DelayedCall::isPending() const
{
    return ticket().isPending();
}

void DelayedCall::detach()
{
    m_state.reset();
}

DelayedCall::Ticket DelayedCall::ticket() const
{
    return Ticket(m_state);
}

DelayedCall::Ticket::Ticket(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

bool DelayedCall::Ticket::claim() const
{
    return m_state && !m_state->cancelled.stop_requested() && !m_state->done.exchange(true);
}

bool DelayedCall::Ticket::isPending() const
{
    return m_state && !m_state->cancelled.stop_requested() && !m_state->done;
}

std::stop_token DelayedCall::Ticket::stopToken() const
{
    return m_state ? m_state->cancelled.get_token() : std::stop_token();
}

} // namespace core
