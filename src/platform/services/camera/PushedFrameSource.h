#pragma once

#include "platform/services/camera/CameraFrameSource.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace services {

// A camera whose pictures are pushed by the program (tests, demos): each
// pushed frame is handed out once, in order. It can also play a camera the
// user refused access to.
class PushedFrameSource : public CameraFrameSource {
public:
    // Any thread. Frames pushed while stopped wait for the next start.
    void push(CameraFrame frame);
    std::size_t pendingFrames() const;
    // start() fails while set, as for a camera the user refused.
    void setRefusesAccess(bool refuses);
    // How many times start() succeeded (scanners that rebuild their camera
    // on every appearance show here).
    int startCount() const;

    bool start() override;
    void stop() override;
    bool isStarted() const override;
    std::optional<CameraFrame> nextFrame() override;
    std::string description() const override;

private:
    mutable std::mutex m_mutex;
    std::deque<CameraFrame> m_frames;
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_refuses { false };
    std::atomic<int> m_startCount { 0 };
};

} // namespace services
