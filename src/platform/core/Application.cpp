/*
 * Holds the process's run state and moves it through the lifecycle one step at a time. Each step
 * is logged and announced with its notification. terminate posts will-terminate after moving to
 * the background, the memory warning only posts a notice, and background tasks just hand out
 * increasing ids and log them.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

namespace core {

Application& Application::sharedInstance()
{
    // Never deleted, so it outlives any static object that still posts during shutdown.
    static Application* application = new Application(); // lives for the whole process
    return *application;
}

void Application::step(State next, const char* notification, const char* what, bool postFirst)
{
    SK_LOG_INFO("application %s", what);
    // "will" notices go out before the change, "did" notices after it.
    if (postFirst)
        NotificationCenter::defaultCenter().post(notification, this);
    m_state = next;
    if (!postFirst)
        NotificationCenter::defaultCenter().post(notification, this);
}

void Application::setState(State target)
{
    // Traces: Active to Background gives resign-active, then did-enter-background. Background to
    // Active gives will-enter-foreground, then did-become-active. Background to Inactive gives
    // only will-enter-foreground.
    if (target == m_state)
        return;
    if (m_state == State::Active)
        step(State::Inactive, kAppWillResignActive, "will resign active", true);
    if (target == State::Background && m_state == State::Inactive) {
        step(State::Background, kAppDidEnterBackground, "did enter background", false);
        return;
    }
    if (m_state == State::Background)
        step(State::Inactive, kAppWillEnterForeground, "will enter foreground", true);
    if (target == State::Active && m_state == State::Inactive)
        step(State::Active, kAppDidBecomeActive, "did become active", false);
}

void Application::terminate()
{
    // From Background this posts nothing more before will-terminate.
    setState(State::Background);
    SK_LOG_INFO("application will terminate");
    NotificationCenter::defaultCenter().post(kAppWillTerminate, this);
}

void Application::receiveMemoryWarning()
{
    NotificationCenter::defaultCenter().post(kAppDidReceiveMemoryWarning, this);
}

Application::BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expiryHandler)
{
    (void)expiryHandler;
    // Ids start at 1, so a new id never equals kInvalidBackgroundTask (0).
    const BackgroundTaskId id = m_nextTask++;
    SK_LOG_INFO("background task %llu begins", static_cast<unsigned long long>(id));
    return id;
}

void Application::endBackgroundTask(BackgroundTaskId id)
{
    if (id != kInvalidBackgroundTask)
        SK_LOG_INFO("background task %llu ends", static_cast<unsigned long long>(id));
}

} // namespace core
