/*
 * Records each MoviePlayer call as text and keeps the state those calls imply; finish stands in
 * for a stream that ends by itself.
 */
#include "platform/media/FakeMoviePlayer.h"

#include <sstream>

namespace media {

std::shared_ptr<FakeMoviePlayer> FakeMoviePlayer::create()
{
    return std::shared_ptr<FakeMoviePlayer>(new FakeMoviePlayer());
}

void FakeMoviePlayer::setContentURL(const std::string& url)
{
    m_calls.push_back("setContentURL " + url);
    m_url = url;
    m_state = MoviePlaybackState::Stopped;
    m_time = 0;
}

void FakeMoviePlayer::play()
{
    m_calls.push_back("play");
    m_state = MoviePlaybackState::Playing;
}

void FakeMoviePlayer::pause()
{
    m_calls.push_back("pause");
    // Pausing from Stopped or Paused changes nothing, so a pause before play leaves the player
    // Stopped.
    if (m_state == MoviePlaybackState::Playing)
        m_state = MoviePlaybackState::Paused;
}

void FakeMoviePlayer::stop()
{
    m_calls.push_back("stop");
    m_state = MoviePlaybackState::Stopped;
    m_time = 0;
}

void FakeMoviePlayer::setCurrentPlaybackTime(double seconds)
{
    std::ostringstream call;
    call << "setCurrentPlaybackTime " << seconds;
    m_calls.push_back(call.str());
    m_time = seconds;
}

void FakeMoviePlayer::finish(MovieFinishReason reason)
{
    m_state = MoviePlaybackState::Stopped;
    // Posting goes through the base class, so observers receive this player as the notification's
    // object.
    postPlaybackDidFinish(reason);
}

} // namespace media
