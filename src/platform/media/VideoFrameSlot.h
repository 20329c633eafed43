#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace ui {
class Image;
}

namespace media {

// Where decoded pictures meet the view that shows them: the renderer's
// thread publishes each new frame here and the main thread draws the latest.
// Frames are drawn at the picture's own size, shrunk to fit the view's pixels
// when it is larger (the view scales them by its fill mode), so nothing is
// drawn twice over. Safe from any thread.
class VideoFrameSlot {
public:
    struct Size {
        int width { 0 };
        int height { 0 };
    };

    // Ignored while frames are not accepted.
    void publish(std::shared_ptr<ui::Image> frame);
    // Forgets the frame and the picture's size (the view goes black) and
    // drops whatever is still published for the stream that ended, until
    // acceptFrames().
    void clear();
    void acceptFrames();
    std::shared_ptr<ui::Image> frame() const;
    // Frames published since the slot was made.
    std::uint64_t frameCount() const;

    // The view's size in pixels and its pixels per point.
    void setViewPixels(Size pixels, double scale);
    // The stream's picture size; 0 x 0 while unknown.
    void setVideoSize(Size size);
    // The size to draw the next frame at: the picture's size, shrunk with its
    // aspect kept to fit the view's pixels; the view's pixel size while the
    // picture's size is unknown.
    Size renderSize() const;
    double scale() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<ui::Image> m_frame;
    std::uint64_t m_frameCount { 0 };
    bool m_accepting { true };
    Size m_viewPixels;
    double m_scale { 1 };
    Size m_videoSize;
};

} // namespace media
