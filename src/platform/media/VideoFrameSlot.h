#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace ui {
class Image;
}

namespace media {

// Where decoded pictures meet the view that shows them: the renderer's
// thread publishes each new frame here, the main thread draws the latest and
// says what size it wants them at. Safe from any thread.
class VideoFrameSlot {
public:
    struct Target {
        int pixelWidth { 0 };
        int pixelHeight { 0 };
        double scale { 1 }; // pixels per point
    };

    // Ignored while frames are not accepted.
    void publish(std::shared_ptr<ui::Image> frame);
    // Forgets the frame (the view goes black) and drops whatever is still
    // published for the stream that ended, until acceptFrames().
    void clear();
    void acceptFrames();
    std::shared_ptr<ui::Image> frame() const;
    // Frames published since the slot was made.
    std::uint64_t frameCount() const;

    void setTarget(Target target);
    Target target() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<ui::Image> m_frame;
    std::uint64_t m_frameCount { 0 };
    bool m_accepting { true };
    Target m_target;
};

} // namespace media
