#pragma once

#include "platform/core/Error.h"
#include "platform/media/MediaInfo.h"
#include "platform/media/MediaPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

class MpvSession;
class MpvVideoRenderer;
class VideoView;

// The media player on libmpv: the core opens, demuxes and decodes the stream
// (its own networking, read-ahead cache and seeking), the software renderer
// draws the pictures for a VideoView laid at the back of the host view (which
// applies the fill mode), and the core's events become the reports, delivered
// on the main loop. A playing stream pauses when the application goes to the
// background, as a phone's video does.
class MpvMediaPlayer : public MediaPlayer, public std::enable_shared_from_this<MpvMediaPlayer> {
public:
    static std::shared_ptr<MpvMediaPlayer> create();
    ~MpvMediaPlayer() override;
    MpvMediaPlayer(const MpvMediaPlayer&) = delete;
    MpvMediaPlayer& operator=(const MpvMediaPlayer&) = delete;

    void attach(const std::shared_ptr<ui::View>& host, const std::weak_ptr<MediaPlayerDelegate>& delegate) override;
    void releasePlayer() override;
    bool setDataSource(const std::string& url, const std::string& header = {}) override;
    bool setOptions(const std::vector<std::string>& keys, const std::vector<std::string>& values) override;
    void setBufferSize(std::int64_t bytes) override;
    void setVideoFillMode(VideoFillMode mode) override;
    void prepareAsync() override;
    void start() override;
    void pause() override;
    void reset() override;
    bool isPlaying() const override;
    void seekTo(std::int64_t milliseconds) override;
    std::int64_t currentPosition() const override;
    std::int64_t duration() const override;
    void setVideoShown(bool shown) override;
    bool isVideoShown() const override;

    // Where the picture is drawn (laid into the host by attach).
    const std::shared_ptr<VideoView>& videoView() const { return m_videoView; }

private:
    enum class State { Idle, Initialized, Preparing, Prepared, Started, Paused, Completed, Failed };

    MpvMediaPlayer();
    bool ensureSession();
    void openStream(std::uint64_t generation);
    // A stream is open: position, duration and seeking mean something.
    bool isOpen() const;
    void report(const std::function<void(MediaPlayerDelegate&)>& deliver);
    void fail(core::Error error);
    void postFailure(std::int64_t code, std::string description);

    void streamLoaded();
    void streamFailed(const core::Error& error);
    void streamEnded();
    void buffering(bool waiting);
    void bufferingProgress(int percent);
    void downloadSpeed(std::int64_t bytesPerSecond);
    void seekDone();
    void firstFrame();

    std::shared_ptr<VideoView> m_videoView;
    std::weak_ptr<MediaPlayerDelegate> m_delegate;
    std::shared_ptr<MpvSession> m_session;
    std::unique_ptr<MpvVideoRenderer> m_renderer;

    State m_state { State::Idle };
    // Bumped by every new source, reset and release: work queued for an
    // older stream finds it changed and does nothing.
    std::uint64_t m_generation { 0 };
    std::string m_url;
    std::vector<std::string> m_headerFields;
    bool m_addressRefused { false };
    bool m_live { false };
    std::int64_t m_bufferSize { 0 };
    bool m_videoShown { true };
};

} // namespace media
