#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

struct mpv_render_context;

namespace media {

class MpvSession;
class VideoFrameSlot;

// Draws a core's video into memory with libmpv's software renderer, on a
// thread of its own, at the size the slot asks for, and publishes each frame
// to the slot. When the slot's size changes after a frame of the stream was
// drawn (the picture's size, which comes through the main loop, known only
// after its first frame), the frame shown is drawn again at the new size, as
// no other may come while paused. Made before the first stream is loaded (the
// core needs it to open its video output); dropped before the core goes,
// which it keeps alive.
class MpvVideoRenderer {
public:
    // None (logged) when the core refuses a software render context.
    // `onFirstFrame` runs on the main loop for the first frame after each
    // rearm().
    static std::unique_ptr<MpvVideoRenderer> create(std::shared_ptr<MpvSession> session,
                                                    std::shared_ptr<VideoFrameSlot> slot,
                                                    std::function<void()> onFirstFrame);
    ~MpvVideoRenderer();
    MpvVideoRenderer(const MpvVideoRenderer&) = delete;
    MpvVideoRenderer& operator=(const MpvVideoRenderer&) = delete;

    // A new stream: its first frame is announced again.
    void rearm();

private:
    MpvVideoRenderer(std::shared_ptr<MpvSession> session, std::shared_ptr<VideoFrameSlot> slot,
                     std::function<void()> onFirstFrame);
    static void onUpdate(void* context);
    void run();
    // The size the next frame is drawn at: the slot's, within kMaxPixels.
    std::pair<int, int> frameSize() const;
    void renderFrame();
    // Whether the slot shows a frame drawn at another size than frameSize().
    bool shownFrameIsStale() const;

    std::shared_ptr<MpvSession> m_session;
    std::shared_ptr<VideoFrameSlot> m_slot;
    std::function<void()> m_onFirstFrame;
    mpv_render_context* m_context { nullptr };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_updatePending { false };
    bool m_sizeChanged { false };
    bool m_stopping { false };
    bool m_armed { true };
    // Only the render thread touches these.
    std::string m_format;
    bool m_opaqueFill { false };
    std::thread m_thread;
};

} // namespace media
