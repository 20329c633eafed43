#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Image;
}

namespace media {

class VideoFrameSlot;

// Shows the latest picture of a player: black until the first one, then each
// frame drawn over its bounds (the player renders them at this view's pixel
// size with the fill mode applied). Takes no touches, so gestures reach the
// view it lies in.
class VideoView : public ui::View {
public:
    static std::shared_ptr<VideoView> create(const ui::Rect& frame = {});
    explicit VideoView(const ui::Rect& frame);

    const std::shared_ptr<VideoFrameSlot>& frameSlot() const { return m_slot; }
    // The picture drawn now; none before the first frame.
    std::shared_ptr<ui::Image> currentFrame() const;

    void layoutSubviews() override;
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    void publishTarget();

    std::shared_ptr<VideoFrameSlot> m_slot;
};

} // namespace media
