/*
 * A camera fed by the program: push() queues frames under a mutex from any thread, and nextFrame()
 * hands each out once, oldest first, only while started. Queued frames wait across stop and start.
 * start() fails while access is set as refused.
 */
#include "platform/services/camera/PushedFrameSource.h"

namespace services {

void PushedFrameSource::push(CameraFrame frame)
{
    std::lock_guard lock(m_mutex);
    m_frames.push_back(std::move(frame));
}

std::size_t PushedFrameSource::pendingFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

void PushedFrameSource::setRefusesAccess(bool refuses)
{
    m_refuses = refuses;
}

int PushedFrameSource::startCount() const
{
    return m_startCount;
}

bool PushedFrameSource::start()
{
    if (m_refuses)
        return false;
    // exchange makes a second start() on a running source leave the count alone.
    if (!m_started.exchange(true))
        ++m_startCount;
    return true;
}

void PushedFrameSource::stop()
{
    m_started = false;
}

bool PushedFrameSource::isStarted() const
{
    return m_started;
}

std::optional<CameraFrame> PushedFrameSource::nextFrame()
{
    if (!m_started)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_frames.empty())
        return std::nullopt;
    CameraFrame frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

std::string PushedFrameSource::description() const
{
    return "pushed frames";
}

} // namespace services
