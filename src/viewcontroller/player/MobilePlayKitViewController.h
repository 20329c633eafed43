#pragma once

#include "additions/Json.h"
#include "manager/LMQHttpReqType.h"
#include "platform/media/MediaPlayerDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/player/LMQRatesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSeriesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSourcePlayerViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class Timer;
}
namespace ui {
class ActivityIndicator;
class AlertView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class PanGestureRecognizer;
class PopTipView;
struct Touch;
}

class LMQHttpAdepter;
class LMQPlayDataViewController;
class LMQRatesPlayerView;
class LMQSeriesPlayerView;
class LMQShowDetailModel;
class LMQShowRatesModel;
class LMQSourcePlayerView;
class NotRespondView;
class PlayerSlider;

// The full-screen landscape player. It plays one episode of a programme
// (with a choice of source, quality and episode) or one live channel over
// the shared media player, reading the programme and the choice from its
// opener (the programme detail or the live channel page) and writing its own
// choices back there. It asks for the episode list (vod/series) and the play
// addresses (vod/url) itself, and on leaving a programme hands one
// play-history record to the application state.
//
// Opening: create(episode, total), setPlayDataVC(opener), for a live channel
// setIsLivePlay(true), then the opener presents it. The bars start shown with
// "正在加载..."; the bars hide once playback is prepared and come back with a
// tap.
class MobilePlayKitViewController : public ui::ViewController,
                                    public media::MediaPlayerDelegate,
                                    public LMQSourcePlayerViewDelegate,
                                    public LMQRatesPlayerViewDelegate,
                                    public LMQSeriesPlayerViewDelegate,
                                    public ui::PopTipViewDelegate {
public:
    // The request state integers (reqPlayFlag, the opener's seriesV).
    static constexpr long kReqIdle = 0;
    static constexpr long kReqRunning = 1;
    static constexpr long kReqDone = 2;
    static constexpr long kReqFailed = 3;
    static constexpr long kReqUnreadable = 4;

    static constexpr double kPositionInterval = 1.0;
    static constexpr double kPopTipSeconds = 3.0;
    static constexpr std::int64_t kLiveBufferBytes = 1024 * 1024;
    static constexpr std::int64_t kProgrammeBufferBytes = 2 * 1024 * 1024;

    // `episode` becomes the current episode; `total` is not used (openers pass 1).
    static std::shared_ptr<MobilePlayKitViewController> create(long episode, long total = 1);
    ~MobilePlayKitViewController() override;

    // ---- Opening --------------------------------------------------------------
    std::shared_ptr<LMQPlayDataViewController> playDataVC() const { return m_playDataVC.lock(); }
    void setPlayDataVC(const std::shared_ptr<LMQPlayDataViewController>& opener) { m_playDataVC = opener; }
    bool isLivePlay() const { return m_isLivePlay; }
    void setIsLivePlay(bool live) { m_isLivePlay = live; }

    // ---- State ----------------------------------------------------------------
    long currentSeries() const { return m_currentSeries; }
    long currentRate() const { return m_currentRate; }
    // The entries of the last play-address reply, each {"name", "url", "defalut"}.
    const Json& rateArray() const { return *m_rateArray; }
    const std::string& moviePlayURL() const { return m_moviePlayURL; }
    long reqPlayFlag() const { return m_reqPlayFlag; }
    bool isExitFlag() const { return m_isExitFlag; }
    bool isFullScreen() const { return m_isFullScreen; }
    std::int64_t mDuration() const { return m_mDuration; }
    std::int64_t mCurPostion() const { return m_mCurPostion; }
    bool isPositionTimerRunning() const;
    // The pan's direction: 0 none, 1 up, 2 down, 3 right, 4 left.
    int direction() const { return m_direction; }

    // ---- Views ----------------------------------------------------------------
    const std::shared_ptr<ui::View>& statusBgView() const { return m_statusBgView; }
    const std::shared_ptr<NotRespondView>& headView() const { return m_headView; }
    const std::shared_ptr<ui::Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& seriesNumberLabel() const { return m_seriesNumberLabel; }
    const std::shared_ptr<ui::Button>& sourceBtn() const { return m_sourceBtn; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return m_sourceLabel; }
    const std::shared_ptr<ui::ImageView>& sourceArrowImgV() const { return m_sourceArrowImgV; }
    const std::shared_ptr<ui::Button>& ratesBtn() const { return m_ratesBtn; }
    const std::shared_ptr<ui::Label>& ratesLabel() const { return m_ratesLabel; }
    const std::shared_ptr<ui::ImageView>& ratesArrowImgV() const { return m_ratesArrowImgV; }
    const std::shared_ptr<ui::Button>& seriesBtn() const { return m_seriesBtn; }
    const std::shared_ptr<ui::Label>& seriesLabel() const { return m_seriesLabel; }
    const std::shared_ptr<ui::ImageView>& seriesArrowImgV() const { return m_seriesArrowImgV; }
    const std::shared_ptr<LMQSourcePlayerView>& sourcePlayerView() const { return m_sourcePlayerView; }
    const std::shared_ptr<LMQRatesPlayerView>& ratesPlayerView() const { return m_ratesPlayerView; }
    const std::shared_ptr<LMQSeriesPlayerView>& seriesPlayerView() const { return m_seriesPlayerView; }
    const std::shared_ptr<NotRespondView>& endView() const { return m_endView; }
    const std::shared_ptr<PlayerSlider>& progressSld() const { return m_progressSld; }
    const std::shared_ptr<ui::Button>& startPause() const { return m_startPause; }
    const std::shared_ptr<ui::Button>& nextSPause() const { return m_nextSPause; }
    const std::shared_ptr<ui::Label>& curPosLbl() const { return m_curPosLbl; }
    const std::shared_ptr<ui::Label>& durationLbl() const { return m_durationLbl; }
    const std::shared_ptr<ui::Label>& downloadRate() const { return m_downloadRate; }
    const std::shared_ptr<ui::Label>& bubbleMsgLbl() const { return m_bubbleMsgLbl; }
    const std::shared_ptr<ui::ActivityIndicator>& activityView() const { return m_activityView; }
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }

    // ---- Controller -----------------------------------------------------------
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    bool prefersStatusBarHidden() const override { return false; }

    // ---- Actions (the buttons', gestures' and panels') -------------------------
    // Leaves the player: stops everything, records a programme, closes.
    void goBackButtonAction();
    // A head button: 0 source, 1 quality, 2 episode.
    void SRAction(long tag);
    void startPauseAction();
    void nextSAction();
    void sliderValueChanged();
    void SingleOne(ui::Point pointInView);
    void DoubleOne();
    void handlePan(ui::PanGestureRecognizer& pan);
    void selectSPV(long index) override;
    void selectRates(long index) override;
    void selectSeriesI(long index) override;

    // The direction of a pan's translation `t` after the previous one (see
    // direction()); `previousX` is the last translation's x.
    static int determineCameraDirectionIfNeeded(ui::Point t, double previousX, int previous);

    // ---- Media player reports ---------------------------------------------------
    void mediaPlayerDidPrepare(media::MediaPlayer& player) override;
    void mediaPlayerPlaybackComplete(media::MediaPlayer& player) override;
    void mediaPlayerError(media::MediaPlayer& player, const core::Error& error) override;
    void mediaPlayerSetupManagerPreference(media::MediaPlayer& player) override;
    void mediaPlayerSetupPlayerPreference(media::MediaPlayer& player) override;
    void mediaPlayerBufferingStart(media::MediaPlayer& player) override;
    void mediaPlayerBufferingUpdate(media::MediaPlayer& player, int percent) override;
    void mediaPlayerBufferingEnd(media::MediaPlayer& player) override;
    void mediaPlayerDownloadRate(media::MediaPlayer& player, int kilobytesPerSecond) override;

    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

protected:
    MobilePlayKitViewController(long episode, long total);

private:
    // Building.
    void buildHeadBar(double width, double top);
    std::shared_ptr<ui::Button> makeHeadButton(double x, long tag, const std::string& text, bool blue,
        std::shared_ptr<ui::Label>& label, std::shared_ptr<ui::ImageView>& arrow);
    void buildEndBar(double width, double height);
    void buildPanels(double width);
    void buildGestures();
    void startDecision();

    // Requests.
    void reqGetServies();
    void reqGetPlayUrl();
    using ReplyHandler = void (MobilePlayKitViewController::*)(const std::shared_ptr<LMQHttpAdepter>&, const Json&);
    using FailHandler = void (MobilePlayKitViewController::*)(const std::shared_ptr<LMQHttpAdepter>&, const core::Error&);
    // Sends the request as the one in flight; its outcome reaches the handler
    // while the screen lives.
    void send(LMQHttpReqType type, const Json& body, ReplyHandler reply, FailHandler fail);
    void seriesReply(const std::shared_ptr<LMQHttpAdepter>& client, const Json& body);
    void seriesFailed(const std::shared_ptr<LMQHttpAdepter>& client, const core::Error& error);
    void playUrlReply(const std::shared_ptr<LMQHttpAdepter>& client, const Json& body);
    void playUrlFailed(const std::shared_ptr<LMQHttpAdepter>& client, const core::Error& error);
    void cancelRequest();
    bool isCurrentRequest(const std::shared_ptr<LMQHttpAdepter>& client) const;

    // Playback.
    void attachPlayer();
    void quicklyPlayMovie(const std::string& url);
    void quicklyStopMovie();
    void playOrRefuse(const std::string& url);
    void syncUIStatus();
    void startPositionTimer();
    void stopPositionTimer();
    void setBtnEnableStatus(bool enabled);
    void setPlayButtonPlaying(bool playing);
    void setupObservers();
    void unSetupObservers();
    void applicationDidEnterForeground();
    void applicationDidEnterBackground();
    // The settings screen over the player (the Wi-Fi alert's "前往").
    void openSettings();

    // Bars, panels, messages.
    void HandlePlayBtns(bool hide);
    void handleSeriesBtn(bool enabled);
    void closePanels(long except);
    void setArrowOpen(const std::shared_ptr<ui::ImageView>& arrow, bool open);
    void startActivityWithMsg(const std::string& message);
    void stopActivity();
    void tipsAction(const std::shared_ptr<ui::View>& anchor, const std::string& text);
    void showAlert(const std::string& message, bool leaves);
    bool shouldReceiveTouch(const ui::Touch& touch) const;
    void layoutTitle();

    // The opener's programme and choice, checked.
    std::shared_ptr<LMQShowDetailModel> detail() const;
    std::shared_ptr<LMQShowRatesModel> chosenSource() const;
    long episodeCount() const;
    std::string episodeName(long index) const;
    std::string displayOf() const;
    void writeBackEpisode(long index);
    void recordPlayHistory(std::int64_t seconds);

    // Opening and shared state.
    std::weak_ptr<LMQPlayDataViewController> m_playDataVC;
    bool m_isLivePlay { false };
    long m_currentSeries { 0 };
    long m_currentRate { 0 };
    std::unique_ptr<Json> m_rateArray;
    std::string m_moviePlayURL;
    long m_reqPlayFlag { kReqIdle };
    bool m_isExitFlag { false };
    std::shared_ptr<LMQHttpAdepter> m_tmpHttpAdepter;

    // Playback.
    std::shared_ptr<media::MediaPlayer> m_player;
    std::int64_t m_mDuration { 0 };
    std::int64_t m_mCurPostion { 0 };
    std::shared_ptr<core::Timer> m_mSyncSeekTimer;
    bool m_isVideoShownFlag { false };
    bool m_observing { false };

    // Bars and gestures.
    bool m_isFullScreen { true };
    int m_direction { 0 };
    ui::Point m_prePoint;
    std::weak_ptr<ui::AlertView> m_alert;

    std::shared_ptr<ui::View> m_statusBgView;
    std::shared_ptr<NotRespondView> m_headView;
    std::shared_ptr<ui::Button> m_backBtn;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_seriesNumberLabel;
    std::shared_ptr<ui::Button> m_sourceBtn;
    std::shared_ptr<ui::Label> m_sourceLabel;
    std::shared_ptr<ui::ImageView> m_sourceArrowImgV;
    std::shared_ptr<ui::Button> m_ratesBtn;
    std::shared_ptr<ui::Label> m_ratesLabel;
    std::shared_ptr<ui::ImageView> m_ratesArrowImgV;
    std::shared_ptr<ui::Button> m_seriesBtn;
    std::shared_ptr<ui::Label> m_seriesLabel;
    std::shared_ptr<ui::ImageView> m_seriesArrowImgV;
    std::shared_ptr<LMQSourcePlayerView> m_sourcePlayerView;
    std::shared_ptr<LMQRatesPlayerView> m_ratesPlayerView;
    std::shared_ptr<LMQSeriesPlayerView> m_seriesPlayerView;
    std::shared_ptr<NotRespondView> m_endView;
    std::shared_ptr<PlayerSlider> m_progressSld;
    std::shared_ptr<ui::Button> m_startPause;
    std::shared_ptr<ui::Button> m_nextSPause;
    std::shared_ptr<ui::Label> m_curPosLbl;
    std::shared_ptr<ui::Label> m_durationLbl;
    std::shared_ptr<ui::Label> m_downloadRate;
    std::shared_ptr<ui::Label> m_bubbleMsgLbl;
    std::shared_ptr<ui::ActivityIndicator> m_activityView;
    std::shared_ptr<ui::PopTipView> m_popTipView;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
};
