/*
 * A black view that takes no touches and clips to its bounds. It owns a frame slot, tells it its
 * pixel size when made and at each layout, and draws the slot's latest frame scaled by the fill
 * mode. Repaints come from the slot, which asks the main loop to call setNeedsDisplay once
 * didCreate() has given it a weak reference.
 */
#include "platform/media/VideoView.h"

#include "platform/media/VideoFrameSlot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace media {

std::shared_ptr<VideoView> VideoView::create(const ui::Rect& frame)
{
    return adopt(new VideoView(frame));
}

VideoView::VideoView(const ui::Rect& frame)
    : View(frame)
    , m_slot(std::make_shared<VideoFrameSlot>())
{
    setBackgroundColor(ui::Color::black());
    setUserInteractionEnabled(false);
    setClipsToBounds(true);
    // Sent at once, so the slot has a size before the first layout.
    publishTarget();
}

void VideoView::didCreate()
{
    View::didCreate();
    // Each new picture repaints the view (from the renderer's thread, through
    // the main loop).
    m_slot->setRepaintTarget(weakSelf(this));
}

void VideoView::setFillMode(VideoFillMode mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    setNeedsDisplay();
}

std::shared_ptr<ui::Image> VideoView::currentFrame() const
{
    return m_slot->frame();
}

void VideoView::layoutSubviews()
{
    View::layoutSubviews();
    publishTarget();
}

void VideoView::publishTarget()
{
    // Points times the main screen's scale, rounded, with negative sizes counted as 0: 320x180
    // points at scale 2 give 640x360 pixels.
    const double scale = ui::Screen::mainScale();
    const ui::Size size = bounds().size;
    m_slot->setViewPixels({ static_cast<int>(std::lround(std::max(0.0, size.width) * scale)),
                            static_cast<int>(std::lround(std::max(0.0, size.height) * scale)) },
                          scale);
}

void VideoView::draw(ui::Canvas& canvas, const ui::Rect& rect)
{
    (void)rect;
    const auto frame = m_slot->frame();
    // With no frame, the black background shows.
    if (!frame)
        return;
    switch (m_fillMode) {
    case VideoFillMode::Fit: canvas.drawImage(*frame, bounds(), ui::ContentMode::ScaleAspectFit); break;
    case VideoFillMode::Stretch: canvas.drawImage(*frame, bounds(), ui::ContentMode::ScaleToFill); break;
    case VideoFillMode::Crop: canvas.drawImage(*frame, bounds(), ui::ContentMode::ScaleAspectFill); break;
    }
}

} // namespace media
