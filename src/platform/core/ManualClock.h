#pragma once

#include "platform/core/Clock.h"

#include <map>
#include <mutex>
#include <optional>

namespace core {

// A clock that only moves when told to. Scheduled callbacks fire in deadline
// order inside advance(), with now() set to each deadline as it fires.
// MainLoop::advance drives it together with the main loop's queue.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1000.0, double wallStart = 1.7e9);

    double now() const override;
    double wallTime() const override;
    ClockTimerId schedule(double deadline, std::function<void()> fn) override;
    void cancel(ClockTimerId id) override;

    // Moves time to now() + seconds, firing every callback that falls due.
    void advance(double seconds);
    // Fires the earliest callback due at or before `target` (moving now() to
    // its deadline). Answers false, leaving time alone, when none is due.
    bool fireNext(double target);
    // Sets now() without firing anything (callers fire with fireNext).
    void setNow(double t);
    std::optional<double> nextDeadline() const;
    void setWallTime(double secondsSinceEpoch);

private:
    mutable std::mutex m_mutex;
    double m_now;
    double m_wallOffset;
    std::multimap<double, std::pair<ClockTimerId, std::function<void()>>> m_pending;
    ClockTimerId m_nextId { 1 };
};

} // namespace core
