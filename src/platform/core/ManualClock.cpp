/*
 * A clock for tests. schedule() keeps callbacks in a multimap ordered by deadline, under one
 * mutex. advance() calls fireNext() repeatedly, and each call takes the earliest due callback out,
 * moves now() to its deadline and runs it after releasing the lock, so the callback may schedule
 * or cancel. Wall time is stored as an offset from now(), so it moves along with advance().
 */
#include "platform/core/ManualClock.h"

namespace core {

ManualClock::ManualClock(double start, double wallStart)
    : m_now(start)
    , m_wallOffset(wallStart - start)
{
}

double ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

double ManualClock::wallTime() const
{
    std::lock_guard lock(m_mutex);
    return m_now + m_wallOffset;
}

void ManualClock::setWallTime(double secondsSinceEpoch)
{
    std::lock_guard lock(m_mutex);
    m_wallOffset = secondsSinceEpoch - m_now;
}

ClockTimerId ManualClock::schedule(double deadline, std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    ClockTimerId id = m_nextId++;
    // A multimap puts a new entry after any with the same deadline, so callbacks with equal
    // deadlines fire in the order they were scheduled.
    m_pending.emplace(deadline, std::make_pair(id, std::move(fn)));
    return id;
}

void ManualClock::cancel(ClockTimerId id)
{
    // Dropped outside the lock: what the callback holds may cancel calls of
    // its own as it goes.
    std::function<void()> dropped;
    std::lock_guard lock(m_mutex);
    // The map is keyed by deadline, so an id is found by a linear search. An id that is unknown or
    // has already fired changes nothing.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.first == id) {
            dropped = std::move(it->second.second);
            m_pending.erase(it);
            return;
        }
    }
}

std::optional<double> ManualClock::nextDeadline() const
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        return std::nullopt;
    return m_pending.begin()->first;
}

void ManualClock::setNow(double t)
{
    std::lock_guard lock(m_mutex);
    // now() never moves backwards.
    if (t > m_now)
        m_now = t;
}

bool ManualClock::fireNext(double target)
{
    std::function<void()> fn;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty() || m_pending.begin()->first > target)
            return false;
        auto first = m_pending.begin();
        if (first->first > m_now)
            m_now = first->first;
        fn = std::move(first->second.second);
        m_pending.erase(first);
    }
    fn();
    return true;
}

void ManualClock::advance(double seconds)
{
    // A negative step counts as zero. A callback scheduled by a firing callback with a deadline at
    // or before target fires in this same loop.
    double target = now() + (seconds > 0 ? seconds : 0);
    while (fireNext(target)) {
    }
    setNow(target);
}

} // namespace core
