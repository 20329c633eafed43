#pragma once

#include "platform/core/Error.h"
#include "platform/media/MoviePlayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace media {

class MpvSession;

// The sound player on libmpv, on a core of its own that decodes no picture.
class MpvMoviePlayer : public MoviePlayer, public std::enable_shared_from_this<MpvMoviePlayer> {
public:
    static std::shared_ptr<MpvMoviePlayer> create();
    ~MpvMoviePlayer() override;
    MpvMoviePlayer(const MpvMoviePlayer&) = delete;
    MpvMoviePlayer& operator=(const MpvMoviePlayer&) = delete;

    void setContentURL(const std::string& url) override;
    std::string contentURL() const override { return m_url; }
    void play() override;
    void pause() override;
    void stop() override;
    MoviePlaybackState playbackState() const override { return m_state; }
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override;

private:
    MpvMoviePlayer() = default;
    bool ensureSession();
    void finish(MovieFinishReason reason);
    void finishLater(MovieFinishReason reason);
    void streamLoaded();
    void streamFailed(const core::Error& error);
    void streamEnded();

    std::shared_ptr<MpvSession> m_session;
    MoviePlaybackState m_state { MoviePlaybackState::Stopped };
    std::string m_url;
    bool m_refused { false };
    // The stream of the last play() is open (positions mean something).
    bool m_opened { false };
    bool m_loaded { false };
    // Bumped by every new address, play and stop: a queued finish of an
    // older one is dropped.
    std::uint64_t m_generation { 0 };
};

} // namespace media
