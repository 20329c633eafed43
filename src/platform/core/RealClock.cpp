#include "platform/core/RealClock.h"

#include <chrono>

namespace core {

RealClock::RealClock()
    : m_thread([this] { run(); })
{
}

RealClock::~RealClock()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

double RealClock::now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallTime() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

ClockTimerId RealClock::schedule(double deadline, std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    ClockTimerId id = m_nextId++;
    const auto added = m_pending.emplace(deadline, std::make_pair(id, std::move(fn)));
    // The thread sleeps until the earliest deadline: only a new earliest one
    // needs it awake.
    if (added == m_pending.begin())
        m_cv.notify_all();
    return id;
}

void RealClock::cancel(ClockTimerId id)
{
    // Dropped outside the lock: what the callback holds may cancel calls of
    // its own as it goes.
    std::function<void()> dropped;
    std::lock_guard lock(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.first == id) {
            dropped = std::move(it->second.second);
            m_pending.erase(it);
            return;
        }
    }
}

void RealClock::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_pending.empty()) {
            m_cv.wait(lock);
            continue;
        }
        auto first = m_pending.begin();
        if (first->first - now() > kEarlyEnough) {
            // Until the deadline itself, rounded up: a wait cut short by
            // rounding would wake this thread twice per callback.
            using namespace std::chrono;
            auto deadline = steady_clock::time_point(ceil<steady_clock::duration>(duration<double>(first->first)));
            m_cv.wait_until(lock, deadline);
            continue;
        }
        auto fn = std::move(first->second.second);
        m_pending.erase(first);
        lock.unlock();
        fn();
        lock.lock();
    }
}

} // namespace core
