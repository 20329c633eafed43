/*
 * Runs one playback. It reads the programme and the chosen source from the opener, requests the
 * episode list when needed and then the play addresses, and keeps the list of qualities with the
 * current one. start() begins that chain; attach() must come before play(), and leave() cuts
 * requests, observers and the player's view. Results, failures and media player reports leave
 * through Events, and most media reports are ignored once m_leaving is set. The position timer
 * runs from prepare until stop; the activity observers run from attach until leave or destruction.
 */
#include "viewcontroller/player/PlayerSession.h"

#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQPlayUrlItemModel.h"
#include "model/LMQPlayUrlModel.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Device.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Raise.h"
#include "platform/core/Timer.h"
#include "platform/core/WeakCall.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/StreamAddress.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr const char* kCannotPlayText = "无法播放";

} // namespace

std::shared_ptr<PlayerSession> PlayerSession::create(std::weak_ptr<LMQPlayDataViewController> opener, long episode,
    bool live, Events events)
{
    return adopt(new PlayerSession(std::move(opener), episode, live, std::move(events)));
}

PlayerSession::PlayerSession(std::weak_ptr<LMQPlayDataViewController> opener, long episode, bool live, Events events)
    : m_events(std::move(events))
    , m_opener(std::move(opener))
    , m_live(live)
    , m_currentSeries(LMQPlayDataViewController::checkedIndex(episode))
{
}

PlayerSession::~PlayerSession()
{
    // Observers are removed and the timer invalidated before the player is released.
    unobserve();
    if (m_timer)
        m_timer->invalidate();
    if (m_player)
        m_player->releasePlayer();
}

LMQRequester& PlayerSession::requester()
{
    // Made on first use, so cancelRequests() does nothing before the first request.
    if (!m_requester)
        m_requester = std::make_unique<LMQRequester>(weakSelf(this));
    return *m_requester;
}

// ---- The opener's programme ---------------------------------------------------------

std::shared_ptr<LMQShowDetailModel> PlayerSession::detail() const
{
    auto playData = opener();
    return playData ? playData->vodDetailModel() : nullptr;
}

std::shared_ptr<LMQShowRatesModel> PlayerSession::chosenSource() const
{
    auto playData = opener();
    return playData ? playData->chosenSource() : nullptr;
}

long PlayerSession::episodeCount() const
{
    auto source = chosenSource();
    return source ? static_cast<long>(source->series().count()) : 0;
}

std::string PlayerSession::episodeName(long index) const
{
    auto source = chosenSource();
    // A missing source, a negative index or a missing episode all give an empty name.
    auto episode = source && index >= 0 ? source->series().at(static_cast<std::size_t>(index)) : nullptr;
    return episode ? episode->name() : std::string();
}

std::string PlayerSession::display() const
{
    auto playData = opener();
    return playData ? playData->display() : std::string();
}

bool PlayerSession::isSingleEpisode() const
{
    return display() == LMQPlayDataViewController::LMQDisplaySingle;
}

bool PlayerSession::hasSources() const
{
    auto model = detail();
    return model && !model->rates().isEmpty();
}

void PlayerSession::setOpenerSeries(LMQReqState state) const
{
    if (auto playData = opener())
        playData->setSeriesV(state);
}

// ---- The choice -----------------------------------------------------------------------

bool PlayerSession::chooseEpisode(long index)
{
    // An index out of range, which includes every index when no episodes are loaded, returns false
    // and changes nothing.
    if (index < 0 || index >= episodeCount())
        return false;
    m_currentSeries = LMQPlayDataViewController::checkedIndex(index);
    if (auto playData = opener())
        playData->selectEpisode(index);
    return true;
}

void PlayerSession::chooseSource(long index)
{
    if (auto playData = opener())
        playData->setSelectSourceIndex(index);
    // The new source may have fewer episodes: with 5 episodes, index 7 becomes 4, the last one.
    // With no episodes the index is left as it is.
    const long count = episodeCount();
    if (count > 0 && (m_currentSeries < 0 || m_currentSeries >= count))
        m_currentSeries = LMQPlayDataViewController::checkedIndex(count - 1);
}

std::shared_ptr<LMQPlayUrlItemModel> PlayerSession::chooseQuality(long index)
{
    // Only a valid index changes m_currentRate; otherwise the result is null and the current
    // quality stays.
    if (index < 0 || static_cast<std::size_t>(index) >= m_qualities.size())
        return nullptr;
    m_currentRate = static_cast<std::size_t>(index);
    return m_qualities[m_currentRate];
}

std::shared_ptr<LMQPlayUrlItemModel> PlayerSession::currentEntry() const
{
    // m_currentRate can be past the end after the list is cleared, which gives null.
    return m_currentRate < m_qualities.size() ? m_qualities[m_currentRate] : nullptr;
}

// ---- Requests ---------------------------------------------------------------------------

void PlayerSession::start()
{
    // Live content has no episodes, so the opener is marked done and the addresses are requested
    // at once.
    if (m_live) {
        setOpenerSeries(LMQReqStateDone);
        m_playRequest = LMQReqStateIdle;
        requestAddresses();
        return;
    }
    auto playData = opener();
    const LMQReqState seriesV = playData ? playData->seriesV() : LMQReqStateIdle;
    auto source = chosenSource();
    // Episodes count as ready when the opener's request finished or the chosen source already
    // holds some.
    if (seriesV == LMQReqStateDone || (source && !source->series().isEmpty())) {
        m_playRequest = LMQReqStateIdle;
        requestAddresses();
        return;
    }
    // The episodes are not here yet (also while the opener's own request
    // runs: asking again costs one request and the player does not wait on
    // a request it cannot see end).
    setOpenerSeries(LMQReqStateIdle);
    requestEpisodes();
}

void PlayerSession::requestEpisodes()
{
    // Any pending request is cancelled first, so only one runs at a time.
    cancelRequests();
    m_playRequest = LMQReqStateIdle;
    setOpenerSeries(LMQReqStateRunning);
    LMQPlayDataViewController::askEpisodes(requester(), detail().get(), chosenSource().get(),
        [this](const JSONList<LMQSeriesModel>& episodes) { episodesReply(episodes); },
        [this](const core::Error& error) {
            SK_LOG_WARN("episode list failed: %s", errorLogText(error).c_str());
            episodesFailed(reqStateAfter(error));
        },
        "play");
}

void PlayerSession::episodesReply(const JSONList<LMQSeriesModel>& episodes)
{
    SK_ASSERT_MAIN_THREAD();
    // The list is stored on the source, so episodeCount() and requestAddresses() see it.
    if (auto source = chosenSource())
        source->setSeries(episodes);
    setOpenerSeries(LMQReqStateDone);
    const long count = episodeCount();
    // An index past the new list moves to its last episode: with 3 episodes, 5 becomes 2.
    if (m_currentSeries < 0 || m_currentSeries >= count)
        m_currentSeries = LMQPlayDataViewController::checkedIndex(count - 1);
    m_playRequest = LMQReqStateIdle;
    core::raise(m_events.episodesArrived);
    // The address request follows the episodes in the same chain.
    requestAddresses();
}

void PlayerSession::episodesFailed(LMQReqState state)
{
    setOpenerSeries(state);
    // The chain stops here; no address request follows a failed episode list.
    core::raise(m_events.episodesFailed);
}

void PlayerSession::requestAddresses()
{
    cancelRequests();
    m_playRequest = LMQReqStateRunning;
    auto model = detail();
    Json body = { { "source", model ? model->source() : std::string() }, { "id", model ? model->id() : std::string() } };
    // Live content skips the source, so its request always carries rateCode "0" and seriesCode
    // "1".
    auto source = m_live ? nullptr : chosenSource();
    if (!source) {
        body["rateCode"] = "0";
        body["seriesCode"] = "1";
    } else if (!source->rateCode().empty()) {
        body["rateCode"] = source->rateCode();
        const long count = episodeCount();
        if (count > 0) {
            // The episode index is clamped and written back: with 4 episodes, −1 becomes 0 and 9
            // becomes 3.
            m_currentSeries = LMQPlayDataViewController::checkedIndex(std::clamp<long>(m_currentSeries, 0, count - 1));
            if (auto episode = source->series().at(static_cast<std::size_t>(m_currentSeries)))
                body["seriesCode"] = episode->code();
        }
    }
    requester().send<LMQPlayUrlModel>(LMQTypeGetVODUrl, body,
        [this](std::shared_ptr<LMQPlayUrlModel> addresses) { addressesReply(*addresses); },
        [this](const core::Error& error) {
            // Transport and refused errors report a failure with a message. An empty or unreadable
            // reply instead clears the qualities and ends with a request state.
            switch (replyFailureOf(error)) {
            case LMQReplyFailure::Transport:
            case LMQReplyFailure::Refused:
                addressesFailed(error);
                return;
            case LMQReplyFailure::Empty:
                // No body holds no addresses.
                m_qualities.clear();
                addressesEnded(LMQReqStateEmpty);
                return;
            case LMQReplyFailure::Unreadable:
                SK_LOG_WARN("play address reply unreadable: %s", error.description.c_str());
                m_qualities.clear();
                addressesEnded(LMQReqStateUnreadable);
                return;
            }
        },
        "play");
}

void PlayerSession::addressesReply(const LMQPlayUrlModel& addresses)
{
    SK_ASSERT_MAIN_THREAD();
    m_qualities.clear();
    // The addresses are taken whole or not at all: a list that lost an entry
    // may have lost the default one, and another quality than the server
    // chose would start. An entry that is no object makes it unreadable.
    if (addresses.list().count() != addresses.list().sentCount()) {
        SK_LOG_WARN("play address reply unreadable: an entry is no object");
        addressesEnded(LMQReqStateUnreadable);
        return;
    }
    // The last entry marked default wins, and with none the first is chosen: defaults at 1 and 3
    // give 3.
    std::size_t chosen = 0;
    for (const auto& item : addresses.list()) {
        if (item->isDefault())
            chosen = m_qualities.size();
        m_qualities.push_back(item);
    }
    // An empty list leaves m_currentRate unchanged, and currentEntry() then returns null.
    if (!m_qualities.empty())
        m_currentRate = chosen;
    addressesEnded(LMQReqStateDone);
}

void PlayerSession::addressesEnded(LMQReqState state)
{
    m_playRequest = state;
    // Only an unreadable reply reports false; Done and Empty both report true.
    core::raise(m_events.addressesArrived, state != LMQReqStateUnreadable);
}

void PlayerSession::addressesFailed(const core::Error& error)
{
    m_playRequest = LMQReqStateFailed;
    // Uses the error's own message, or the fallback text when it has none.
    core::raise(m_events.addressesFailed, error.messageOr(kCannotPlayText));
}

void PlayerSession::cancelRequests()
{
    if (m_requester)
        m_requester->cancelAll();
}

// ---- Playback -----------------------------------------------------------------------------

bool PlayerSession::attach(const std::shared_ptr<ui::View>& host)
{
    m_player = media::MediaPlayer::sharedInstance();
    if (!m_player)
        return false;
    m_player->attach(host, weakSelf(this));
    observe();
    return true;
}

bool PlayerSession::play(const std::string& url)
{
    if (!m_player)
        return false;
    m_player->setDataSource(url, {});
    // Any scheme other than "http" gets this extra option before preparing.
    if (media::StreamAddress::scheme(url) != "http")
        m_player->setOptions({ "-rtmp_live" }, { "-1" });
    // Preparation is asynchronous. mediaPlayerDidPrepare() later reads the duration, starts
    // playback and starts the position timer.
    m_player->prepareAsync();
    return true;
}

void PlayerSession::stop()
{
    if (m_player)
        m_player->reset();
    stopPositionTimer();
    // With the duration at zero, seekToFraction() seeks to 0 until the next prepare.
    m_duration = 0;
    core::Device::setIdleTimerDisabled(false);
}

bool PlayerSession::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool PlayerSession::togglePlaying(bool pause)
{
    if (pause)
        m_player->pause();
    else
        m_player->start();
    return m_player->isPlaying();
}

void PlayerSession::seekToFraction(double fraction)
{
    if (m_live || !m_player)
        return;
    // A fraction of the duration: 0.25 of 600000 seeks to 150000.
    m_player->seekTo(static_cast<std::int64_t>(fraction * static_cast<double>(m_duration)));
}

std::int64_t PlayerSession::positionSeconds() const
{
    // Negative positions count as 0, and the division truncates: 65400 gives 65.
    return m_player ? std::max<std::int64_t>(0, m_player->currentPosition()) / 1000 : 0;
}

void PlayerSession::startPositionTimer()
{
    // The old timer is stopped first, so a restart never leaves two running.
    stopPositionTimer();
    // The session invalidates its timer when it goes.
    m_timer = core::Timer::scheduled(kPositionInterval, true, core::weakTarget(weakSelf(this), &PlayerSession::tick));
}

void PlayerSession::stopPositionTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

bool PlayerSession::isPositionTimerRunning() const
{
    return m_timer && m_timer->isValid();
}

void PlayerSession::tick()
{
    SK_ASSERT_MAIN_THREAD();
    if (!m_player)
        return;
    const std::int64_t position = m_player->currentPosition();
    // The raw position and duration, as the player reports them.
    core::raise(m_events.positionTicked, position, m_duration);
}

// ---- Activity changes ---------------------------------------------------------------------

void PlayerSession::observe()
{
    // The guard makes repeated attach() calls add the observers only once.
    if (m_observing)
        return;
    m_observing = true;
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kAppDidBecomeActive, core::weakTarget(weakSelf(this), &PlayerSession::becameActive));
    center.addObserver(this, core::kAppWillResignActive, core::weakTarget(weakSelf(this), &PlayerSession::resignedActive));
}

void PlayerSession::unobserve()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_observing = false;
}

void PlayerSession::becameActive()
{
    SK_ASSERT_MAIN_THREAD();
    if (!m_player || m_leaving)
        return;
    // On return to the app, a stopped player is started again, and the event reports whether it is
    // now playing. Video hidden by resignedActive() is shown again.
    if (!m_player->isPlaying()) {
        m_player->start();
        core::raise(m_events.resumed, m_player->isPlaying());
    }
    if (m_videoHidden) {
        m_player->setVideoShown(true);
        m_videoHidden = false;
    }
}

void PlayerSession::resignedActive()
{
    // Video is hidden only while playing, so becameActive() shows it again only in that case.
    if (m_player && m_player->isPlaying()) {
        m_player->setVideoShown(false);
        m_videoHidden = true;
    }
}

// ---- Leaving --------------------------------------------------------------------------------

void PlayerSession::leave()
{
    // Set first, so media reports arriving during teardown are ignored.
    m_leaving = true;
    cancelRequests();
    unobserve();
    // Detaches the player from the view; the destructor releases the player later.
    if (m_player)
        m_player->attach(nullptr, {});
}

void PlayerSession::recordPlayHistory(std::int64_t seconds) const
{
    // Writes whatever is known: without a detail model, only the quality, episode and time are
    // set. The series field takes the episode's name, and the rate field the current entry's name.
    auto model = detail();
    auto item = LMQPlayHistoryItemModel::create();
    if (model) {
        item->setId(model->id());
        item->setSource(model->source());
        item->setTitle(model->title());
        item->setCateId(model->cateId().longLongValue());
    }
    if (auto entry = currentEntry())
        item->setRateCode(entry->name());
    if (m_currentSeries >= 0 && m_currentSeries < episodeCount())
        item->setSeriesCode(episodeName(m_currentSeries));
    item->setPlayTime(seconds);
    LMQAppState::sharedInstance()->addLocalPH(item);
}

// ---- Media player reports ---------------------------------------------------------------------

void PlayerSession::mediaPlayerDidPrepare(media::MediaPlayer& player)
{
    SK_ASSERT_MAIN_THREAD();
    if (m_leaving)
        return;
    player.setVideoFillMode(media::VideoFillMode::Fit);
    // The duration is read here and stays 0 until then.
    m_duration = player.duration();
    player.start();
    core::raise(m_events.prepared);
    startPositionTimer();
}

// Nothing follows the end of an episode; the player holds at its end.
void PlayerSession::mediaPlayerPlaybackComplete(media::MediaPlayer& player)
{
    if (m_leaving)
        return;
    core::raise(m_events.playbackComplete, player.isPlaying());
}

void PlayerSession::mediaPlayerError(media::MediaPlayer&, const core::Error& error)
{
    SK_ASSERT_MAIN_THREAD();
    SK_LOG_WARN("playback error %lld: %s", static_cast<long long>(error.code), error.description.c_str());
    if (m_leaving)
        return;
    core::raise(m_events.playbackFailed);
}

void PlayerSession::mediaPlayerSetupManagerPreference(media::MediaPlayer&)
{
    SK_LOG_DEBUG("media player attached");
}

void PlayerSession::mediaPlayerSetupPlayerPreference(media::MediaPlayer& player)
{
    // Live content and programmes get different buffer sizes.
    player.setBufferSize(m_live ? kLiveBufferBytes : kProgrammeBufferBytes);
}

void PlayerSession::mediaPlayerBufferingStart(media::MediaPlayer& player)
{
    if (m_leaving)
        return;
    // Playback pauses while buffering; bufferingEnded is raised before start() resumes it.
    player.pause();
    core::raise(m_events.bufferingStarted);
}

void PlayerSession::mediaPlayerBufferingUpdate(media::MediaPlayer&, int percent)
{
    // Unlike most reports, this one is passed on even while leaving.
    core::raise(m_events.bufferingProgress, percent);
}

void PlayerSession::mediaPlayerBufferingEnd(media::MediaPlayer& player)
{
    if (m_leaving)
        return;
    core::raise(m_events.bufferingEnded);
    player.start();
}

void PlayerSession::mediaPlayerDownloadRate(media::MediaPlayer&, int kilobytesPerSecond)
{
    core::raise(m_events.downloadRateReported, kilobytesPerSecond);
}
