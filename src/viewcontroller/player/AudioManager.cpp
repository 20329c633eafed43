/*
 * Plays a list of audio addresses one at a time through a single movie player, keeping an optional
 * current index into the list and a repeating timer that posts progress while playing. Each track
 * start goes through playWithURL, which posts progress 0, activates the playback audio session and
 * restarts the timer. Pausing stops the timer, so a running timer stands for playback this manager
 * started. The player's finish notification feeds audiofinished, which on a normal end advances
 * through next and wraps to the first entry. Several entry points assert the main thread.
 */
#include "viewcontroller/player/AudioManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/NowPlayingInfoCenter.h"

#include <nlohmann/json.hpp>

AudioManager& AudioManager::defaultManager()
{
    // Never destroyed: its timer and observer may be called up to the exit.
    static AudioManager* const manager = new AudioManager();
    return *manager;
}

AudioManager::AudioManager()
{
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AudioSessionCategory::Playback);
    session.setActive(true);
    m_player = media::MoviePlayer::create();
    // The player's address is kept as an untyped pointer to compare with a notification's sender,
    // so finishes from any other player are ignored.
    const void* sender = m_player.get();
    core::NotificationCenter::defaultCenter().addObserver(this, media::kMoviePlayerPlaybackDidFinish,
        [this, sender](const core::Notification& notification) {
            if (notification.object != sender)
                return;
            std::optional<media::MovieFinishReason> reason;
            if (notification.userInfo) {
                auto it = notification.userInfo->find(media::kMoviePlayerPlaybackDidFinishReasonKey);
                // The reason is read only when the user info holds an integer under the key; any
                // other shape leaves it unset.
                if (it != notification.userInfo->end() && it->is_number_integer())
                    reason = static_cast<media::MovieFinishReason>(it->get<int>());
            }
            // A finish without a reason is taken as a failure, never as an end.
            audiofinished(reason.value_or(media::MovieFinishReason::PlaybackError));
        });
}

// Reached only for managers other than the shared one; the observer is removed first, so no finish
// is handled during teardown.
AudioManager::~AudioManager()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_ticker)
        m_ticker->invalidate();
    if (m_player)
        m_player->stop();
}

void AudioManager::postProgress(double fraction) const
{
    core::NotificationCenter::defaultCenter().post(kProgressNotification, this, { { kProgressKey, fraction } });
}

void AudioManager::playWithURL(const std::string& url)
{
    SK_ASSERT_MAIN_THREAD();
    // Progress 0 goes out before the new track starts, so listeners reset even while its length is
    // still unknown.
    postProgress(0);
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AudioSessionCategory::Playback);
    session.setActive(true);
    m_player->setContentURL(url);
    m_player->play();
    startTick();
    // Set last, marking that a track was started; needURL reads it, and a finish or a clearing
    // empties it.
    m_tempURL = url;
}

void AudioManager::startTick()
{
    // A running timer is stopped first so that at most one ticks; that also posts a pause just
    // before the play notification.
    stopTick();
    m_ticker = core::Timer::scheduled(kTickInterval, true, [this](core::Timer&) { tick(); });
    core::NotificationCenter::defaultCenter().post(kPlayNotification, this);
}

void AudioManager::stopTick()
{
    // Nothing is posted when no timer runs, so pause notifications come only when a running timer
    // stops.
    if (!m_ticker)
        return;
    m_ticker->invalidate();
    m_ticker.reset();
    core::NotificationCenter::defaultCenter().post(kPauseNotification, this);
}

void AudioManager::tick()
{
    SK_ASSERT_MAIN_THREAD();
    postProgress(progress());
}

double AudioManager::progress() const
{
    const double length = m_player->duration();
    // 50 s into a 200 s track gives 0.25; a length that is not positive gives 0 and avoids
    // dividing by it.
    return length > 0 ? m_player->currentPlaybackTime() / length : 0;
}

void AudioManager::setMediaInfo(const std::shared_ptr<ui::Image>& image, const std::string& title, const std::string& artist)
{
    media::NowPlayingInfo info;
    info.albumTitle = title;
    info.artist = artist;
    info.playbackDuration = m_player->duration();
    info.artwork = image;
    auto& center = media::NowPlayingInfoCenter::defaultCenter();
    center.setNowPlayingInfo(std::nullopt);
    center.setNowPlayingInfo(std::move(info));
}

// Decided by the player's state, not by the timer: a playing track is paused and false returned;
// in any other state playback starts and true is returned.
bool AudioManager::changeStat()
{
    if (playing()) {
        m_player->pause();
        stopTick();
        return false;
    }
    m_player->play();
    startTick();
    return true;
}

media::MoviePlaybackState AudioManager::stat() const
{
    return m_player->playbackState();
}

bool AudioManager::playing() const
{
    return m_player->playbackState() == media::MoviePlaybackState::Playing;
}

void AudioManager::resume()
{
    // A running timer means this manager's playback is already on; after a pause stopTick has
    // cleared it, so resume starts again.
    if (m_ticker)
        return;
    m_player->play();
    startTick();
}

void AudioManager::pause()
{
    if (!playing())
        return;
    m_player->pause();
    stopTick();
}

void AudioManager::next()
{
    SK_ASSERT_MAIN_THREAD();
    if (m_playList.empty())
        return;
    // No current entry, or the last one, wraps to 0: with three entries, 2 goes to 0 and 1 goes to
    // 2.
    m_currentIndex = !m_currentIndex || *m_currentIndex + 1 >= m_playList.size() ? 0 : *m_currentIndex + 1;
    playWithURL(m_playList[*m_currentIndex]);
    core::NotificationCenter::defaultCenter().post(kNextNotification, this);
}

void AudioManager::pre()
{
    SK_ASSERT_MAIN_THREAD();
    if (m_playList.empty())
        return;
    const std::size_t count = m_playList.size();
    // No current entry, or the first one, wraps to the last: with three entries, 0 goes to 2 and 2
    // goes to 1.
    m_currentIndex = !m_currentIndex || *m_currentIndex == 0 || *m_currentIndex > count ? count - 1 : *m_currentIndex - 1;
    playWithURL(m_playList[*m_currentIndex]);
    core::NotificationCenter::defaultCenter().post(kPreNotification, this);
}

void AudioManager::playListAtFirst()
{
    // Set to 0 even on an empty list, so currentIndex then reports 0 with nothing playing.
    m_currentIndex = 0;
    if (!m_playList.empty())
        playWithURL(m_playList.front());
}

void AudioManager::playIndex(long index)
{
    if (index < 0 || index >= static_cast<long>(m_playList.size())) {
        SK_LOG_WARN("no entry %ld in a playlist of %zu", index, m_playList.size());
        return;
    }
    m_currentIndex = static_cast<std::size_t>(index);
    playWithURL(m_playList[static_cast<std::size_t>(index)]);
}

void AudioManager::addAudioToList(const std::string& url)
{
    m_playList.push_back(url);
}

void AudioManager::addAudioListToList(const std::vector<std::string>& urls)
{
    m_playList.insert(m_playList.end(), urls.begin(), urls.end());
}

void AudioManager::insertAudioToList(const std::string& url)
{
    m_playList.insert(m_playList.begin(), url);
}

void AudioManager::insertAudioListToList(const std::vector<std::string>& urls)
{
    m_playList.insert(m_playList.begin(), urls.begin(), urls.end());
}

void AudioManager::clearAudioList()
{
    SK_ASSERT_MAIN_THREAD();
    // The player is stopped before the index and address are reset; stopping the timer posts a
    // pause if it was running.
    m_player->stop();
    m_currentIndex.reset();
    m_tempURL.clear();
    stopTick();
    m_playList.clear();
}

void AudioManager::skipTo(double fraction)
{
    // A fraction of 1 or more counts as a normal end with no reason, so it moves to the following
    // track instead of seeking.
    if (fraction >= 1) {
        audiofinished();
        return;
    }
    postProgress(fraction);
    // The seek target is the fraction of the current length: 0.5 of a 200 s track is 100 s.
    m_player->setCurrentPlaybackTime(m_player->duration() * fraction);
}

double AudioManager::duration() const
{
    return m_player->duration();
}

double AudioManager::currentPlaybackTime() const
{
    return m_player->currentPlaybackTime();
}

bool AudioManager::hasNext() const
{
    return m_currentIndex && *m_currentIndex < m_playList.size();
}

void AudioManager::audiofinished(std::optional<media::MovieFinishReason> reason)
{
    SK_ASSERT_MAIN_THREAD();
    // Only a reported end, or a call with no reason as from skipTo, goes on; any other reason
    // leaves the track and timer as they are.
    if (reason && *reason != media::MovieFinishReason::PlaybackEnded)
        return;
    postProgress(1);
    m_tempURL.clear();
    stopTick();
    // next posts progress 0 for the following entry and restarts the timer; on an empty list the
    // timer stays stopped.
    next();
}
