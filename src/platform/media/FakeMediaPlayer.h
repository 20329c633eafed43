#pragma once

#include "platform/core/Error.h"
#include "platform/media/MediaInfo.h"
#include "platform/media/MediaPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace media {

// A media player for tests of the screens: it plays nothing, writes down
// every call, answers what the test sets, and sends each report to the
// attached delegate at once when the test asks. Put it in place with
// MediaPlayer::setSharedInstance.
//
// Calls are recorded as text: "attach", "detach", "releasePlayer",
// "setDataSource URL" (with " header=..." when one is given),
// "setOptions KEY=VALUE ...", "setBufferSize N", "setVideoFillMode N",
// "prepareAsync", "start", "pause", "reset", "seekTo MS", "setVideoShown 0|1".
// Queries (isPlaying, positions) are not recorded.
class FakeMediaPlayer : public MediaPlayer {
public:
    static std::shared_ptr<FakeMediaPlayer> create();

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
    bool isPlaying() const override { return m_playing; }
    void seekTo(std::int64_t milliseconds) override;
    std::int64_t currentPosition() const override { return m_position; }
    std::int64_t duration() const override { return m_duration; }
    void setVideoShown(bool shown) override;
    bool isVideoShown() const override { return m_videoShown; }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Whether a call starting with `prefix` was made.
    bool called(const std::string& prefix) const;

    // What the screen handed over. A refused address is not kept, as with
    // the real player (the call is still recorded).
    const std::string& dataSource() const { return m_dataSource; }
    const std::vector<std::pair<std::string, std::string>>& options() const { return m_options; }
    std::int64_t bufferSize() const { return m_bufferSize; }
    VideoFillMode fillMode() const { return m_fillMode; }
    std::shared_ptr<ui::View> host() const { return m_host.lock(); }
    std::shared_ptr<MediaPlayerDelegate> delegate() const { return m_delegate.lock(); }

    // What the screen reads back. start and pause set playing, seekTo the
    // position, reset clears all three.
    void setPlaying(bool playing) { m_playing = playing; }
    void setCurrentPosition(std::int64_t milliseconds) { m_position = milliseconds; }
    void setDuration(std::int64_t milliseconds) { m_duration = milliseconds; }

    // The reports, delivered at once to the delegate (nothing without one).
    void sendPrepared();
    void sendPlaybackComplete();
    void sendError(std::int64_t code = kMediaErrorOpenFailed);
    void sendInfo(MediaInfo info);
    void sendSetupManagerPreference();
    void sendSetupPlayerPreference();
    void sendBufferingStart();
    void sendBufferingUpdate(int percent);
    void sendBufferingEnd();
    void sendDownloadRate(int kilobytesPerSecond);
    void sendCacheNotAvailable();

private:
    FakeMediaPlayer() = default;
    template <typename Report>
    void send(Report report);

    std::vector<std::string> m_calls;
    std::weak_ptr<ui::View> m_host;
    std::weak_ptr<MediaPlayerDelegate> m_delegate;
    std::string m_dataSource;
    std::vector<std::pair<std::string, std::string>> m_options;
    std::int64_t m_bufferSize { 0 };
    VideoFillMode m_fillMode { VideoFillMode::Fit };
    bool m_videoShown { true };
    bool m_playing { false };
    std::int64_t m_position { 0 };
    std::int64_t m_duration { 0 };
};

} // namespace media
