#pragma once

#include "additions/Json.h"
#include "model/JSONList.h"
#include "platform/core/Creatable.h"
#include "platform/media/MediaPlayerDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class Timer;
}
namespace ui {
class View;
}
class LMQPlayDataViewController;
class LMQPlayUrlItemModel;
class LMQPlayUrlModel;
class LMQRequester;
class LMQSeriesModel;
class LMQShowDetailModel;
class LMQShowRatesModel;

// The player's playback, without its views: the programme and choice read
// from and written back to the opener, the episode-list (vod/series) and
// play-address (vod/url) requests through a requester of its own (one
// request at a time: a new one or a cancel drops the answer of the one
// before), the shared media player it reports to, the position timer and the
// application's activity changes. Its screen shows what happens (Events).
//
// Used on the main thread (its replies and reports check it). Made by create(); the screen holds it, the media player
// and the requests hold it weakly.
class PlayerSession : public media::MediaPlayerDelegate, public core::Creatable<PlayerSession> {
public:
    static constexpr double kPositionInterval = 1.0;
    static constexpr std::int64_t kLiveBufferBytes = 1024 * 1024;
    static constexpr std::int64_t kProgrammeBufferBytes = 2 * 1024 * 1024;

    // What the session tells its screen: how its requests ended and what the
    // media player reports. Told on the main loop, never after the session
    // started leaving unless said otherwise.
    struct Events {
        // The chosen source's episodes arrived; the address request follows.
        std::function<void()> episodesArrived;
        std::function<void()> episodesFailed;
        // The address reply arrived: unreadable, or read into the session's
        // entries (maybe none, also for a reply without a body; the current
        // entry is the default one).
        std::function<void(bool readable)> addressesArrived;
        // The address request failed: the server's message or a text of ours.
        std::function<void(const std::string& message)> addressesFailed;

        // Playback is prepared and started.
        std::function<void()> prepared;
        // The end of the clip; `playing`: what the player does now.
        std::function<void(bool playing)> playbackComplete;
        std::function<void()> playbackFailed;
        std::function<void()> bufferingStarted;
        // Also while leaving.
        std::function<void(int percent)> bufferingProgress;
        std::function<void()> bufferingEnded;
        // The media player reported how fast the stream comes in. Also while
        // leaving.
        std::function<void(int kilobytesPerSecond)> downloadRateReported;
        // The position timer ticked (milliseconds).
        std::function<void(std::int64_t position, std::int64_t duration)> positionTicked;
        // The application became active and playback goes on; `playing`: what
        // the player does now.
        std::function<void(bool playing)> resumed;
    };

    // The programme of `opener` (a live channel's with `live`), from `episode`.
    static std::shared_ptr<PlayerSession> create(std::weak_ptr<LMQPlayDataViewController> opener, long episode,
        bool live, Events events);
    ~PlayerSession() override;
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // ---- The opener's programme and choice, checked ----------------------------
    std::shared_ptr<LMQPlayDataViewController> opener() const { return m_opener.lock(); }
    bool isLive() const { return m_live; }
    std::shared_ptr<LMQShowDetailModel> detail() const;
    // The opener's chosen source (LMQPlayDataViewController::chosenSource).
    std::shared_ptr<LMQShowRatesModel> chosenSource() const;
    long episodeCount() const;
    // "" outside the chosen source's episodes.
    std::string episodeName(long index) const;
    // The programme's "display" (the opener's), "" without one.
    std::string display() const;
    bool isSingleEpisode() const;
    bool hasSources() const;

    // ---- The choice ---------------------------------------------------------------
    // The episode playing (the design's `currentSeries`), in the chosen
    // source's episodes. The opener's choice follows it when the user moves to
    // an episode (chooseEpisode); it is kept within the source's episodes when
    // a source or its list changes, which leaves the opener's choice alone.
    long currentSeries() const { return m_currentSeries; }
    // Picks the episode at `index` (false outside the episodes) and writes it
    // back to the opener.
    bool chooseEpisode(long index);
    // Picks the opener's source `index`; the current episode stays within
    // the source's episodes when it has any.
    void chooseSource(long index);
    // The qualities of the episode: the entries of the last address reply.
    const std::vector<std::shared_ptr<LMQPlayUrlItemModel>>& qualities() const { return m_qualities; }
    void clearQualities() { m_qualities.clear(); }
    // Picks the quality at `index` (none outside the qualities).
    std::shared_ptr<LMQPlayUrlItemModel> chooseQuality(long index);
    // The index of the quality played (the design's `currentRate`).
    std::size_t currentRate() const { return m_currentRate; }
    // The quality played (none before an address reply or when it had none).
    std::shared_ptr<LMQPlayUrlItemModel> currentEntry() const;
    LMQReqState playRequestState() const { return m_playRequest; }

    // ---- Requests --------------------------------------------------------------------
    // The first request: the address when the episodes are at hand (or for a
    // live channel), the episodes first otherwise.
    void start();
    void requestEpisodes();
    void requestAddresses();
    void cancelRequests();

    // ---- Playback ----------------------------------------------------------------------
    bool hasPlayer() const { return m_player != nullptr; }
    // Shows the shared media player's picture in `host` and hears its
    // reports and the application's activity changes. False without a player.
    bool attach(const std::shared_ptr<ui::View>& host);
    // Prepares `url` (false without a player); sessionPrepared() follows.
    bool play(const std::string& url);
    // Resets the player and the timer.
    void stop();
    bool isPlaying() const;
    // Starts a paused player or pauses a playing one; answers whether it now plays.
    bool togglePlaying(bool pause);
    // Seeks to `fraction` of the duration (nothing for a live channel).
    void seekToFraction(double fraction);
    std::int64_t duration() const { return m_duration; }
    // Whole seconds played.
    std::int64_t positionSeconds() const;
    void startPositionTimer();
    void stopPositionTimer();
    bool isPositionTimerRunning() const;

    // ---- Leaving -------------------------------------------------------------------------
    // From now on nothing is answered or reported: the request is cancelled,
    // the activity changes are no longer heard and the picture is let go.
    void leave();
    bool isLeaving() const { return m_leaving; }
    // Hands the application state one play-history record of the programme.
    void recordPlayHistory(std::int64_t seconds) const;

    // ---- Media player reports ------------------------------------------------------------
    void mediaPlayerDidPrepare(media::MediaPlayer& player) override;
    void mediaPlayerPlaybackComplete(media::MediaPlayer& player) override;
    void mediaPlayerError(media::MediaPlayer& player, const core::Error& error) override;
    void mediaPlayerSetupManagerPreference(media::MediaPlayer& player) override;
    void mediaPlayerSetupPlayerPreference(media::MediaPlayer& player) override;
    void mediaPlayerBufferingStart(media::MediaPlayer& player) override;
    void mediaPlayerBufferingUpdate(media::MediaPlayer& player, int percent) override;
    void mediaPlayerBufferingEnd(media::MediaPlayer& player) override;
    void mediaPlayerDownloadRate(media::MediaPlayer& player, int kilobytesPerSecond) override;

protected:
    PlayerSession(std::weak_ptr<LMQPlayDataViewController> opener, long episode, bool live, Events events);

private:
    LMQRequester& requester();
    void setOpenerSeries(LMQReqState state) const;
    void episodesReply(const JSONList<LMQSeriesModel>& episodes);
    void episodesFailed(LMQReqState state);
    void addressesReply(const LMQPlayUrlModel& addresses);
    // The address request ended in `state` with the entries it brought.
    void addressesEnded(LMQReqState state);
    void addressesFailed(const core::Error& error);
    void tick();
    void observe();
    void unobserve();
    void becameActive();
    void resignedActive();

    Events m_events;
    std::unique_ptr<LMQRequester> m_requester;
    const std::weak_ptr<LMQPlayDataViewController> m_opener;
    const bool m_live;
    int m_currentSeries { 0 };
    std::size_t m_currentRate { 0 };
    std::vector<std::shared_ptr<LMQPlayUrlItemModel>> m_qualities;
    LMQReqState m_playRequest { LMQReqStateIdle };
    bool m_leaving { false };

    std::shared_ptr<media::MediaPlayer> m_player;
    std::int64_t m_duration { 0 };
    std::shared_ptr<core::Timer> m_timer;
    bool m_videoHidden { false };
    bool m_observing { false };
};
