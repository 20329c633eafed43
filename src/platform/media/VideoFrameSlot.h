#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ui {
class Image;
class View;
} // namespace ui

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
        bool operator==(const Size&) const = default;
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
    // Told whenever renderSize() changes (the picture's size becomes known
    // after the first frame was drawn without it, the view is resized), so
    // that the frame shown is drawn again at the new size. Called on the
    // thread that made the change, under the slot's lock: it must only wake
    // the renderer. An empty one stops the calls.
    void setRenderSizeListener(std::function<void()> listener);

    // The view that shows the frames, held weakly: each published frame (and
    // a clear) asks the main loop to repaint it, one request pending at a time however fast
    // frames come (a frame published meanwhile is drawn by that repaint).
    // Nothing is asked for a view that has gone.
    void setRepaintTarget(std::weak_ptr<ui::View> view);

private:
    void requestRepaint();
    Size renderSizeLocked() const;
    // Runs `change` under the lock; tells the listener when it moved renderSize().
    template <typename Change> void changeRenderSize(Change change);

    mutable std::mutex m_mutex;
    std::shared_ptr<ui::Image> m_frame;
    std::uint64_t m_frameCount { 0 };
    bool m_accepting { true };
    Size m_viewPixels;
    double m_scale { 1 };
    Size m_videoSize;
    std::weak_ptr<ui::View> m_repaintTarget;
    std::function<void()> m_renderSizeListener;
    // Shared with the request on its way, which may outlive the slot.
    std::shared_ptr<std::atomic<bool>> m_repaintPending { std::make_shared<std::atomic<bool>>(false) };
};

} // namespace media
