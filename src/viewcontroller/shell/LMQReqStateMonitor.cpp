/*
 * The request state and the closed flag share one mutex. set and close change them under the lock
 * and then wake every waiter. waitUntilEnded sleeps on the condition until either one shows an
 * end.
 */
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include "platform/ui/ProgressOverlay.h"

LMQReqState LMQReqStateMonitor::value() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void LMQReqStateMonitor::set(LMQReqState state)
{
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    // The notify comes after the lock is released, so a woken waiter can take the mutex at once.
    m_changed.notify_all();
}

void LMQReqStateMonitor::waitUntilEnded() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed || reqStateEnded(m_state); });
}

void LMQReqStateMonitor::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

bool LMQReqStateMonitor::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void LMQReqStateMonitor::startWithOverlay(const std::shared_ptr<ui::ProgressOverlay>& overlay)
{
    set(LMQReqStateRunning);
    if (overlay)
        overlay->showWhileExecuting([self = shared_from_this()] { self->waitUntilEnded(); }, true);
}

void LMQReqStateMonitor::endAndHide(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqState outcome)
{
    set(outcome);
    if (overlay)
        overlay->hide(false);
}
