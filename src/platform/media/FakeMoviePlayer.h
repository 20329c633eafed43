#pragma once

#include "platform/media/MoviePlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

// A sound player for tests: plays nothing, writes down each call ("setContentURL
// URL", "play", "pause", "stop", "setCurrentPlaybackTime S"), keeps the state
// the calls imply, answers the time and duration the test sets, and posts
// the finish notification when the test says the stream stopped by itself.
// Made by MoviePlayer::create once a test has set a factory answering it.
class FakeMoviePlayer : public MoviePlayer {
public:
    static std::shared_ptr<FakeMoviePlayer> create();

    void setContentURL(const std::string& url) override;
    std::string contentURL() const override { return m_url; }
    void play() override;
    void pause() override;
    void stop() override;
    MoviePlaybackState playbackState() const override { return m_state; }
    double currentPlaybackTime() const override { return m_time; }
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override { return m_duration; }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    void setDuration(double seconds) { m_duration = seconds; }
    void setTime(double seconds) { m_time = seconds; }
    // The stream stops by itself: the state becomes Stopped and the finish
    // notification goes out with `reason`.
    void finish(MovieFinishReason reason);

private:
    FakeMoviePlayer() = default;

    std::vector<std::string> m_calls;
    std::string m_url;
    MoviePlaybackState m_state { MoviePlaybackState::Stopped };
    double m_time { 0 };
    double m_duration { 0 };
};

} // namespace media
