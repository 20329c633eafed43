#pragma once

#include "platform/core/Clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace core {

// Steady clock time with a timer thread that fires scheduled callbacks. The
// thread sleeps until the earliest deadline; with nothing scheduled it sleeps
// until something is.
class RealClock : public Clock {
public:
    RealClock();
    ~RealClock() override;

    double now() const override;
    double wallTime() const override;
    ClockTimerId schedule(double deadline, std::function<void()> fn) override;
    void cancel(ClockTimerId id) override;

private:
    // A callback this close to its deadline runs now (seconds).
    static constexpr double kEarlyEnough = 1e-6;

    void run();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::multimap<double, std::pair<ClockTimerId, std::function<void()>>> m_pending;
    ClockTimerId m_nextId { 1 };
    bool m_stop { false };
    std::thread m_thread;
};

} // namespace core
