/*
 * Keeps the latest decoded frame and the size the next one should be drawn at, shared by the
 * render thread and the main thread under one mutex. Changes to the view's pixels, its scale or
 * the picture's size go through changeRenderSize(), which compares renderSize before and after and
 * calls the listener only when it moved. publish() and clear() swap the frame under the lock, then
 * ask the main loop to repaint the weakly held view, with at most one request on its way.
 */
#include "platform/media/VideoFrameSlot.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace media {

template <typename Change> void VideoFrameSlot::changeRenderSize(Change change)
{
    std::lock_guard lock(m_mutex);
    const Size before = renderSizeLocked();
    change();
    // The listener runs with the lock held, so it must not call back into the slot: the mutex is
    // not recursive.
    if (renderSizeLocked() != before && m_renderSizeListener)
        m_renderSizeListener();
}

void VideoFrameSlot::publish(std::shared_ptr<ui::Image> frame)
{
    std::shared_ptr<ui::Image> previous; // freed after the lock is let go
    {
        std::lock_guard lock(m_mutex);
        if (!m_accepting)
            return;
        previous = std::exchange(m_frame, std::move(frame));
        // Only frames that are kept are counted; those ignored while not accepting are not.
        ++m_frameCount;
    }
    requestRepaint();
}

void VideoFrameSlot::setRepaintTarget(std::weak_ptr<ui::View> view)
{
    std::lock_guard lock(m_mutex);
    m_repaintTarget = std::move(view);
}

void VideoFrameSlot::requestRepaint()
{
    std::weak_ptr<ui::View> target;
    {
        std::lock_guard lock(m_mutex);
        target = m_repaintTarget;
    }
    // exchange returns the old value, so a frame published while a repaint is queued posts nothing
    // more.
    if (target.expired() || m_repaintPending->exchange(true))
        return;
    core::MainLoop::main().post([pending = m_repaintPending, target = std::move(target)] {
        // Cleared first, view or not (so not through postToOwner): a frame published from here on asks again.
        pending->store(false);
        if (auto view = target.lock())
            view->setNeedsDisplay();
    });
}

void VideoFrameSlot::clear()
{
    std::shared_ptr<ui::Image> previous;
    // Forgetting the picture's size can move renderSize back to the view's pixels, which wakes the
    // renderer; the old frame is released only after the lock is let go, when clear() returns.
    changeRenderSize([&] {
        previous = std::move(m_frame);
        m_accepting = false;
        m_videoSize = {};
    });
    requestRepaint();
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

void VideoFrameSlot::setViewPixels(Size pixels, double scale)
{
    changeRenderSize([&] {
        m_viewPixels = pixels;
        // A scale of zero or below falls back to 1.
        m_scale = scale > 0 ? scale : 1;
    });
}

void VideoFrameSlot::setVideoSize(Size size)
{
    changeRenderSize([&] { m_videoSize = size; });
}

void VideoFrameSlot::setRenderSizeListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_renderSizeListener = std::move(listener);
}

VideoFrameSlot::Size VideoFrameSlot::renderSize() const
{
    std::lock_guard lock(m_mutex);
    return renderSizeLocked();
}

VideoFrameSlot::Size VideoFrameSlot::renderSizeLocked() const
{
    const Size view = m_viewPixels;
    const Size video = m_videoSize;
    // Until both sizes are known, the view's pixels (possibly 0x0) are used as they are.
    if (video.width <= 0 || video.height <= 0 || view.width <= 0 || view.height <= 0)
        return view;
    // 1.0 keeps the picture from being enlarged. Example: 1920x1080 in a 1280x1000 view gives
    // min(1, 0.667, 0.926), so 1280x720; 640x360 in the same view stays 640x360.
    const double shrink = std::min({ 1.0, static_cast<double>(view.width) / video.width,
                                     static_cast<double>(view.height) / video.height });
    return { std::max(1, static_cast<int>(std::lround(video.width * shrink))),
             std::max(1, static_cast<int>(std::lround(video.height * shrink))) };
}

double VideoFrameSlot::scale() const
{
    std::lock_guard lock(m_mutex);
    return m_scale;
}

} // namespace media
