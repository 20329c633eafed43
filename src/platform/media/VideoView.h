#pragma once

#include "platform/media/VideoFillMode.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Image;
}

namespace media {

class VideoFrameSlot;

// Shows the latest picture of a player: black until the first one, then each
// frame placed by the fill mode (never drawn outside the view). Takes no
// touches, so gestures reach the view it lies in.
class VideoView : public ui::View {
public:
    static std::shared_ptr<VideoView> create(const ui::Rect& frame = {});

    const std::shared_ptr<VideoFrameSlot>& frameSlot() const { return m_slot; }
    // The picture drawn now; none before the first frame.
    std::shared_ptr<ui::Image> currentFrame() const;
    VideoFillMode fillMode() const { return m_fillMode; }
    void setFillMode(VideoFillMode mode);

    void layoutSubviews() override;
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

protected:
    explicit VideoView(const ui::Rect& frame);
    void didCreate() override;

private:
    void publishTarget();

    std::shared_ptr<VideoFrameSlot> m_slot;
    VideoFillMode m_fillMode { VideoFillMode::Fit };
};

} // namespace media
