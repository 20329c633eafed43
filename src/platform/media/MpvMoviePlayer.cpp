/*
 * Plays a sound stream through an MpvSession opened without picture, keeping the Stopped, Playing
 * or Paused state on this side. setContentURL takes only network addresses; play() loads the
 * stream, which the core opens paused, and streamLoaded unpauses it unless a pause came in
 * meanwhile. The session's failed and ended events finish playback by stopping and then posting
 * the finish report, while a failure before loading is posted later, and only if the generation is
 * still the same. m_opened and m_loaded gate every session call, so position, duration and seeking
 * give zero or do nothing until the core has loaded the stream.
 */
#include "platform/media/MpvMoviePlayer.h"

#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/media/MpvSession.h"
#include "platform/media/StreamAddress.h"

namespace media {

std::shared_ptr<MpvMoviePlayer> MpvMoviePlayer::create()
{
    // Built from new because the constructor is private; it must be owned by a shared_ptr for
    // weak_from_this in ensureSession and finishLater to work.
    return std::shared_ptr<MpvMoviePlayer>(new MpvMoviePlayer());
}

MpvMoviePlayer::~MpvMoviePlayer()
{
    // Marks the session closed, so drainEvents stops dispatching into this player's handlers, and
    // stops any stream still open.
    if (m_session)
        m_session->close();
}

// The session is made on the first play() only; if open fails, m_session stays null and the next
// play() tries again. The handlers are bound to the player weakly, so the session does not keep
// the player alive.
bool MpvMoviePlayer::ensureSession()
{
    if (m_session)
        return true;
    const std::weak_ptr<MpvMoviePlayer> weak = weak_from_this();
    MpvSession::Events events;
    events.on_loaded = core::weakCall(weak, &MpvMoviePlayer::streamLoaded);
    events.on_failed = core::weakCall(weak, &MpvMoviePlayer::streamFailed);
    events.on_ended = core::weakCall(weak, &MpvMoviePlayer::streamEnded);
    // false: the core decodes no picture.
    m_session = MpvSession::open(false, std::move(events));
    return m_session != nullptr;
}

void MpvMoviePlayer::setContentURL(const std::string& url)
{
    // stop() bumps the generation, so a finish queued for the previous address is dropped.
    stop();
    // A refused address leaves m_url empty, so the next play() reports PlaybackError through
    // finishLater.
    m_refused = !StreamAddress::isNetwork(url);
    m_url = m_refused ? std::string {} : url;
    if (m_refused)
        SK_LOG_WARN("sound source refused: %s", StreamAddress::forLog(url).c_str());
}

void MpvMoviePlayer::play()
{
    switch (m_state) {
    case MoviePlaybackState::Playing:
        return;
    case MoviePlaybackState::Paused:
        // Before the loaded event only the state changes; streamLoaded then unpauses because the
        // state is Playing.
        if (m_loaded)
            m_session->setPaused(false);
        m_state = MoviePlaybackState::Playing;
        return;
    case MoviePlaybackState::Stopped:
        break;
    }
    // New generation before loading, so a failure report queued by an earlier attempt is dropped.
    ++m_generation;
    // Each failure is reported after play() returns and the state stays Stopped.
    if (m_url.empty() || !ensureSession() || !m_session->load({ m_url, {}, false, 0 })) {
        finishLater(MovieFinishReason::PlaybackError);
        return;
    }
    m_opened = true;
    m_loaded = false;
    m_state = MoviePlaybackState::Playing;
}

void MpvMoviePlayer::pause()
{
    if (m_state != MoviePlaybackState::Playing)
        return;
    // A pause before the stream has loaded is only recorded; the stream stays paused when it
    // loads.
    if (m_loaded)
        m_session->setPaused(true);
    m_state = MoviePlaybackState::Paused;
}

void MpvMoviePlayer::stop()
{
    ++m_generation;
    // m_opened implies the session exists, so m_session is never dereferenced when null here.
    if (m_opened)
        m_session->stop();
    m_opened = m_loaded = false;
    m_state = MoviePlaybackState::Stopped;
}

double MpvMoviePlayer::currentPlaybackTime() const
{
    return m_loaded ? m_session->position() : 0;
}

void MpvMoviePlayer::setCurrentPlaybackTime(double seconds)
{
    // A seek before the stream has loaded is dropped, not remembered.
    if (m_loaded)
        m_session->seek(seconds);
}

double MpvMoviePlayer::duration() const
{
    return m_loaded ? m_session->duration() : 0;
}

void MpvMoviePlayer::streamLoaded()
{
    // An event that arrives with no open stream, after stop() or finish, is ignored.
    if (!m_opened)
        return;
    m_loaded = true;
    // Streams open paused; a pause asked for meanwhile is kept.
    if (m_state == MoviePlaybackState::Playing)
        m_session->setPaused(false);
}

void MpvMoviePlayer::streamFailed(const core::Error& error)
{
    if (!m_opened)
        return;
    SK_LOG_WARN("sound stream failed: %s", error.description.c_str());
    // finish() stops first, so m_opened is false and an ended event for the same stream is ignored
    // afterwards.
    finish(MovieFinishReason::PlaybackError);
}

void MpvMoviePlayer::streamEnded()
{
    if (m_opened)
        finish(MovieFinishReason::PlaybackEnded);
}

void MpvMoviePlayer::finish(MovieFinishReason reason)
{
    stop();
    // The report goes out with the state already Stopped, so a delegate calling play() starts a
    // fresh stream.
    postPlaybackDidFinish(reason);
}

void MpvMoviePlayer::finishLater(MovieFinishReason reason)
{
    // The generation is captured when queued; a stop, new address or play before delivery makes it
    // differ and the report is dropped.
    core::postToOwner(weak_from_this(), [generation = m_generation, reason](MpvMoviePlayer& self) {
        if (self.m_generation == generation)
            self.postPlaybackDidFinish(reason);
    });
}

} // namespace media
