#include "platform/media/VideoFrameSlot.h"

#include "platform/ui/Image.h"

#include <utility>

namespace media {

void VideoFrameSlot::publish(std::shared_ptr<ui::Image> frame)
{
    std::shared_ptr<ui::Image> previous; // freed after the lock is let go
    {
        std::lock_guard lock(m_mutex);
        if (!m_accepting)
            return;
        previous = std::exchange(m_frame, std::move(frame));
        ++m_frameCount;
    }
}

void VideoFrameSlot::clear()
{
    std::shared_ptr<ui::Image> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::move(m_frame);
        m_accepting = false;
    }
}

void VideoFrameSlot::acceptFrames()
{
    std::lock_guard lock(m_mutex);
    m_accepting = true;
}

std::shared_ptr<ui::Image> VideoFrameSlot::frame() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

std::uint64_t VideoFrameSlot::frameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frameCount;
}

void VideoFrameSlot::setTarget(Target target)
{
    std::lock_guard lock(m_mutex);
    m_target = target;
}

VideoFrameSlot::Target VideoFrameSlot::target() const
{
    std::lock_guard lock(m_mutex);
    return m_target;
}

} // namespace media
