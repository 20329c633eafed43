/*
 * Runs posted tasks one at a time, in the order they were posted, on the thread adopted as main.
 * The queue is guarded by a mutex. post works from any thread and wakes a sleeper through the
 * condition variable or an installed host. run, runUntil and waitForWork sleep only while the
 * queue is empty. after schedules on the shared Clock, whose callback only posts, so delayed calls
 * also run on the loop; advance steps a ManualClock through its due timers.
 */
#include "platform/core/MainLoop.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoopHost.h"
#include "platform/core/ManualClock.h"

#include <chrono>

namespace core {

MainLoop& MainLoop::main()
{
    static MainLoop* loop = new MainLoop(); // lives for the whole process
    return *loop;
}

MainLoop::MainLoop()
    : m_thread(std::this_thread::get_id())
{
}

void MainLoop::post(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(fn));
        // Under the lock: a host being removed is never woken afterwards.
        // The main thread is not asleep in the host, which looks for tasks
        // before it sleeps: no wake-up needed.
        if (m_host && !isMainThread())
            m_host->wake();
    }
    m_cv.notify_all();
}

DelayedCall MainLoop::after(double seconds, std::function<void()> fn)
{
    auto call = DelayedCall::unscheduled();
    auto clock = Clock::sharedInstance();
    // fn runs only if the ticket's claim succeeds when the posted task runs, not when the timer
    // fires.
    auto task = [ticket = call.ticket(), fn = std::move(fn)] {
        if (ticket.claim())
            fn();
    };
    call.m_state->clock = clock;
    // A zero or negative delay becomes now, so the call still goes through the clock and a post
    // instead of running inline.
    call.m_state->timer = clock->schedule(clock->now() + (seconds > 0 ? seconds : 0), [this, task = std::move(task)]() mutable {
        post(std::move(task));
    });
    return call;
}

bool MainLoop::runOne()
{
    std::function<void()> task;
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty())
            return false;
        // The task runs after the lock is released; a task that posts would otherwise block on
        // m_mutex.
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    // One faulty task is logged; the loop and the tasks after it go on.
    try {
        task();
    } catch (const std::exception& e) {
        SK_LOG_ERROR("main loop task threw: %s", e.what());
    } catch (...) {
        SK_LOG_ERROR("main loop task threw a non-standard exception");
    }
    return true;
}

void MainLoop::runPending()
{
    while (runOne()) {
    }
}

int MainLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = false;
    }
    for (;;) {
        runPending();
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                return m_exitCode;
        }
        // The quit check follows runPending, so tasks queued before quit still run.
        waitForWork(-1, true);
    }
}

void MainLoop::waitForWork(double seconds, bool untilQuit)
{
    MainLoopHost* host = nullptr;
    {
        std::unique_lock lock(m_mutex);
        auto ready = [this, untilQuit] { return (untilQuit && m_quit) || !m_tasks.empty(); };
        // Checked under the lock before sleeping, so a post that came earlier is not missed.
        if (ready())
            return;
        host = m_host;
        if (!host) {
            if (seconds < 0)
                m_cv.wait(lock, ready);
            else
                m_cv.wait_for(lock, std::chrono::duration<double>(seconds), ready);
            return;
        }
    }
    // A post between the check and the wait has already woken the host.
    host->waitForEvents(seconds);
}

void MainLoop::quit(int code)
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_exitCode = code;
        if (m_host)
            m_host->wake();
    }
    m_cv.notify_all();
}

bool MainLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds, double recheckSeconds)
{
    auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    for (;;) {
        runPending();
        if (done())
            return true;
        const auto left = limit - std::chrono::steady_clock::now();
        // Once the limit has passed, done gets one last look after this round of tasks.
        if (left <= std::chrono::steady_clock::duration::zero())
            return done();
        const double remaining = std::chrono::duration<double>(left).count();
        // With 2 s left and the default recheck of 0.005, the wait lasts at most 5 ms.
        waitForWork(recheckSeconds < 0 ? remaining : std::min(remaining, recheckSeconds), false);
    }
}

void MainLoop::advance(double seconds)
{
    auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::sharedInstance());
    // With any other clock, advance does nothing.
    if (!manual)
        return;
    double target = manual->now() + (seconds > 0 ? seconds : 0);
    runPending();
    // Tasks posted by each fired timer run before the next fireNext call, so work keeps deadline
    // order.
    while (manual->fireNext(target))
        runPending();
    // The clock ends at target even when no timer fell due there.
    manual->setNow(target);
    runPending();
}

bool MainLoop::isMainThread() const
{
    // Relaxed ordering is enough: only the id itself is compared, and nothing else is ordered by
    // it.
    return std::this_thread::get_id() == m_thread.load(std::memory_order_relaxed);
}

void MainLoop::adoptCurrentThread()
{
    m_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool MainLoop::hasPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_tasks.empty();
}

void MainLoop::setHost(MainLoopHost* host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
}

MainLoopHost* MainLoop::host() const
{
    std::lock_guard lock(m_mutex);
    return m_host;
}

void MainLoop::reset()
{
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
    m_quit = false;
}

} // namespace core
