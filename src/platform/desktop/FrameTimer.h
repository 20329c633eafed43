#pragma once

#include <cstdint>
#include <functional>

struct _GSource;

namespace desktop {

// Calls `tick` at the display's rate (60 times a second) on the GLib main
// loop while running: the first call at once, the next ones a frame apart.
// A call that comes late keeps the rhythm when it is less than a frame late,
// and starts it again from then when it is more; late frames are not made
// up for. It runs after the desktop's input, as GTK's painting does. Main
// thread.
class FrameTimer {
public:
    static constexpr std::int64_t kFrameMicroseconds = 16667;

    explicit FrameTimer(std::function<void()> tick);
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    void start();
    // May be called from `tick`: no further call follows.
    void stop();
    bool isRunning() const { return m_source != nullptr; }

private:
    struct Source;
    void fire();

    std::function<void()> m_tick;
    _GSource* m_source { nullptr };
    std::int64_t m_due { 0 };
};

} // namespace desktop
