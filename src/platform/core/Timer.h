#pragma once

#include "platform/core/DelayedCall.h"

#include <functional>
#include <memory>

namespace core {

// A timer on the main loop. A scheduled timer stays alive (held by the loop)
// until it is invalidated or, when it does not repeat, until it has fired.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Fire = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Fire fire);

    void invalidate();
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }
    // Fires now, outside the schedule (a non-repeating timer is then done).
    void fire();

private:
    Timer(double interval, bool repeats, Fire fire);
    void arm(double deadline);

    double m_interval { 0 };
    bool m_repeats { false };
    bool m_valid { true };
    Fire m_fire;
    DelayedCall m_call;
};

} // namespace core
