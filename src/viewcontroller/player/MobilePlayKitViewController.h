#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/player/LMQRatesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSeriesPlayerViewDelegate.h"
#include "viewcontroller/player/LMQSourcePlayerViewDelegate.h"
#include "viewcontroller/player/PlayerGestures.h"
#include "viewcontroller/player/PlayerHeadBar.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class AlertView;
class PopTipView;
}

class LMQPlayDataViewController;
class PlayerBubble;
class PlayerEndBar;
class PlayerPanels;
class PlayerSession;

// The full-screen landscape player. It plays one episode of a programme
// (with a choice of source, quality and episode) or one live channel over
// the shared media player, reading the programme and the choice from its
// opener (the programme detail or the live channel page) and writing its own
// choices back there. Its session (PlayerSession) asks for the episode list
// (vod/series) and the play addresses (vod/url) and drives the media player;
// on leaving a programme it hands one play-history record to the
// application state. The screen shows the bars (PlayerHeadBar,
// PlayerEndBar), the drop-down panels of the sources ("sourcePanel"), the
// qualities ("qualityPanel") and the episodes ("episodesPanel"), the
// message bubble ("bubble") and the error tip ("tip").
//
// Opening: create(opener, episode, live), then the opener presents it. The
// bars start shown with
// "正在加载..."; the bars hide once playback is prepared and come back with a
// tap.
class MobilePlayKitViewController : public ui::ViewController,
                                    public LMQSourcePlayerViewDelegate,
                                    public LMQRatesPlayerViewDelegate,
                                    public LMQSeriesPlayerViewDelegate,
                                    public ui::PopTipViewDelegate {
public:
    static constexpr double kPopTipSeconds = 3.0;

    // Plays the programme of `opener` (the programme detail, or with `live`
    // the live channel page); `episode` becomes the current episode.
    static std::shared_ptr<MobilePlayKitViewController> create(std::weak_ptr<LMQPlayDataViewController> opener,
        long episode, bool live);
    ~MobilePlayKitViewController() override;

    // ---- State ----------------------------------------------------------------
    // The playback and the requests.
    const PlayerSession& session() const { return *m_session; }
    bool isFullScreen() const { return m_isFullScreen; }
    // The last pan's direction.
    PlayerGestures::Direction direction() const { return m_gestures->direction(); }

    // ---- Controller -----------------------------------------------------------
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    bool prefersStatusBarHidden() const override { return false; }

    // Leaves the player: stops everything, records a programme, closes.
    void goBackButtonAction();
    // The bars' buttons and slider.
    void SRAction(PlayerHeadBar::Choice choice);
    void startPauseAction();
    void nextSAction();
    void sliderValueChanged();
    // The taps on the video.
    void SingleOne(ui::Point pointInView);
    void DoubleOne();
    void selectSPV(long index) override;
    void selectRates(long index) override;
    void selectSeriesI(long index) override;

    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

protected:
    MobilePlayKitViewController(std::weak_ptr<LMQPlayDataViewController> opener, long episode, bool live);
    // Makes the session.
    void didCreate() override;

private:
    using Choice = PlayerHeadBar::Choice;

    // The session's events.
    void sessionEpisodesArrived();
    void sessionAddressesArrived(bool readable);
    void sessionAddressesFailed(const std::string& message);
    void sessionPrepared();
    void sessionPlaybackComplete(bool playing);
    void sessionPlaybackFailed();
    void sessionBufferingStarted();
    void sessionBufferingProgress(int percent);
    void sessionBufferingEnded();
    void sessionDownloadRate(int kilobytesPerSecond);
    void sessionPosition(std::int64_t position, std::int64_t duration);
    void sessionResumed(bool playing);
    // The gestures' others.
    bool keepsTouch(const ui::View& hit) const;
    void panBegan();
    void panMoved(PlayerGestures::Direction direction);
    void panEnded();

    // Building.
    void buildBars(double width, double height);
    void buildPanels(double width);
    void buildGestures();
    void attachPlayer();

    // Playback.
    void quicklyPlayMovie(const std::string& url);
    void quicklyStopMovie();
    // Whether the player refuses to play `url` (any address but a network
    // one), logged and said with the message that leaves the player.
    bool refusesAddress(const std::string& url);
    void askAddress(const std::string& message);
    void setBtnEnableStatus(bool enabled);
    // The settings screen over the player (the Wi-Fi alert's "前往").
    void openSettings();

    // Bars, panels, messages.
    void HandlePlayBtns(bool hide);
    void handleSeriesBtn(bool enabled);
    void startActivityWithMsg(const std::string& message);
    void stopActivity();
    void closePanel(Choice choice);
    void tipsAction(const std::shared_ptr<ui::View>& anchor, const std::string& text);
    void showAlert(const std::string& message, bool leaves);
    void dismissAlert();

    // The episode the player opens at, handed to its session when it is made.
    const std::weak_ptr<LMQPlayDataViewController> m_opener;
    const long m_openingEpisode;
    const bool m_live;
    std::shared_ptr<PlayerSession> m_session;
    bool m_isFullScreen { true };
    std::weak_ptr<ui::AlertView> m_alert;

    std::shared_ptr<ui::View> m_statusBgView;
    std::shared_ptr<PlayerHeadBar> m_headView;
    std::shared_ptr<PlayerEndBar> m_endView;
    std::unique_ptr<PlayerPanels> m_panels;
    std::shared_ptr<PlayerBubble> m_bubble;
    std::shared_ptr<ui::PopTipView> m_popTipView;
    std::shared_ptr<PlayerGestures> m_gestures;
};
