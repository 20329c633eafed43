#include "platform/core/Application.h"

#include "platform/core/NotificationCenter.h"

namespace core {

Application& Application::shared()
{
    static Application* application = new Application(); // lives for the whole process
    return *application;
}

void Application::step(State next, const char* notification, bool postFirst)
{
    // "will" notices go out before the change, "did" notices after it.
    if (postFirst)
        NotificationCenter::defaultCenter().post(notification, this);
    m_state = next;
    if (!postFirst)
        NotificationCenter::defaultCenter().post(notification, this);
}

void Application::setState(State target)
{
    if (target == m_state)
        return;
    if (m_state == State::Active)
        step(State::Inactive, kAppWillResignActive, true);
    if (target == State::Background && m_state == State::Inactive) {
        step(State::Background, kAppDidEnterBackground, false);
        return;
    }
    if (m_state == State::Background)
        step(State::Inactive, kAppWillEnterForeground, true);
    if (target == State::Active && m_state == State::Inactive)
        step(State::Active, kAppDidBecomeActive, false);
}

void Application::receiveMemoryWarning()
{
    NotificationCenter::defaultCenter().post(kAppDidReceiveMemoryWarning, this);
}

Application::BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expiryHandler)
{
    (void)expiryHandler;
    return m_nextTask++;
}

void Application::endBackgroundTask(BackgroundTaskId id)
{
    (void)id;
}

} // namespace core
