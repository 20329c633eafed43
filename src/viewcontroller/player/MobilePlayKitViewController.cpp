/*
 * Runs the landscape player screen: it builds the top and bottom bars, the choice panels (not for
 * a live channel) and the gestures over the player view, then drives a PlayerSession and reacts to
 * its reports. The session is made in didCreate with each report routed through a weak call, so a
 * report after the controller is gone is dropped; viewDidLoad starts it. The normal path is
 * episodes, then addresses, then prepared and playing, with the bubble showing progress text and
 * the end bar the play state. A pick in a panel cancels pending requests, stops playback and
 * resumes at the step that choice needs; goBackButtonAction marks the session as leaving, after
 * which alerts and new plays are skipped.
 */
#include "viewcontroller/player/MobilePlayKitViewController.h"

#include "additions/Global.h"
#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQPlayUrlItemModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/WeakCall.h"
#include "platform/media/StreamAddress.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/Screen.h"
#include "viewcontroller/player/LMQRatesPlayerView.h"
#include "viewcontroller/player/LMQSeriesPlayerView.h"
#include "viewcontroller/player/PlayerBubble.h"
#include "viewcontroller/player/LMQSourcePlayerView.h"
#include "viewcontroller/player/PlayerEndBar.h"
#include "viewcontroller/player/PlayerGestures.h"
#include "viewcontroller/player/PlayerPanels.h"
#include "viewcontroller/player/PlayerPanelStyle.h"
#include "viewcontroller/player/PlayerSession.h"
#include "viewcontroller/player/PlayerSlider.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/shell/SPViewController.h"

#include <algorithm>

namespace {

// Texts for the bubble and alerts.
constexpr const char* kLoadingText = "正在加载...";
constexpr const char* kPreparingText = "加载中...";
constexpr const char* kAskingUrlText = "请求播放地址...";
constexpr const char* kAskingSeriesText = "请求视频集数...";
constexpr const char* kNoUrlText = "播放URL不存在";
constexpr const char* kNoEpisodeText = "集数不存在";
constexpr const char* kPlaybackErrorText = "视频播放错误";
constexpr const char* kWifiOnlyText = "请修改网络设置，当前设置非wifi网络无法播放视频";
// How much one move of a sideways pan shifts the slider.
constexpr double kPanStep = 0.01;

} // namespace

std::shared_ptr<MobilePlayKitViewController> MobilePlayKitViewController::create(
    std::weak_ptr<LMQPlayDataViewController> opener, long episode, bool live)
{
    return adopt(new MobilePlayKitViewController(std::move(opener), episode, live));
}

MobilePlayKitViewController::MobilePlayKitViewController(std::weak_ptr<LMQPlayDataViewController> opener,
    long episode, bool live)
    : m_opener(std::move(opener))
    , m_openingEpisode(episode)
    , m_live(live)
{
}

void MobilePlayKitViewController::didCreate()
{
    ui::ViewController::didCreate();
    const auto weak = weakSelf(this);
    // Made here, before viewDidLoad, which asks the session whether it is live and what it shows.
    // A failed episode request only hides the bubble.
    m_session = PlayerSession::create(m_opener, m_openingEpisode, m_live,
        { .episodesArrived = core::weakCall(weak, &MobilePlayKitViewController::sessionEpisodesArrived),
            .episodesFailed = core::weakCall(weak, &MobilePlayKitViewController::stopActivity),
            .addressesArrived = core::weakCall(weak, &MobilePlayKitViewController::sessionAddressesArrived),
            .addressesFailed = core::weakCall(weak, &MobilePlayKitViewController::sessionAddressesFailed),
            .prepared = core::weakCall(weak, &MobilePlayKitViewController::sessionPrepared),
            .playbackComplete = core::weakCall(weak, &MobilePlayKitViewController::sessionPlaybackComplete),
            .playbackFailed = core::weakCall(weak, &MobilePlayKitViewController::sessionPlaybackFailed),
            .bufferingStarted = core::weakCall(weak, &MobilePlayKitViewController::sessionBufferingStarted),
            .bufferingProgress = core::weakCall(weak, &MobilePlayKitViewController::sessionBufferingProgress),
            .bufferingEnded = core::weakCall(weak, &MobilePlayKitViewController::sessionBufferingEnded),
            .downloadRateReported = core::weakCall(weak, &MobilePlayKitViewController::sessionDownloadRate),
            .positionTicked = core::weakCall(weak, &MobilePlayKitViewController::sessionPosition),
            .resumed = core::weakCall(weak, &MobilePlayKitViewController::sessionResumed) });
}

MobilePlayKitViewController::~MobilePlayKitViewController()
{
    // An alert still showing is closed without choosing a button.
    dismissAlert();
    if (m_bubble)
        m_bubble->hide();
}

// ---- Building ---------------------------------------------------------------

void MobilePlayKitViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::mainBounds();
    // On newer systems the view reaches under the status strip, so the full height is used and a
    // coloured strip is drawn; older systems lose the strip's height.
    const bool modern = core::Device::isSystem7OrLater();
    // Landscape: width is the longer side whichever way the screen bounds report it.
    const double width = std::max(screen.width(), screen.height());
    const double height = std::min(screen.width(), screen.height()) - (modern ? 0 : SPViewController::kStatusStripHeight);
    const bool live = m_session->isLive();
    view()->setBackgroundColor(ui::Color::black());

    if (modern) {
        m_statusBgView = ui::View::create({ 0, 0, width, SPViewController::kStatusStripHeight });
        m_statusBgView->setBackgroundColor(PlayerPanelStyle::kBackground);
        view()->addSubview(m_statusBgView);
    }
    buildBars(width, height);
    // A live channel gets no panels, so SRAction and closePanel do nothing for it.
    if (!live)
        buildPanels(width);
    buildGestures();
    // If attaching fails there is no pan gesture; quicklyPlayMovie tries attaching again.
    attachPlayer();

    // True here means the bars are showing.
    m_isFullScreen = true;
    startActivityWithMsg(kLoadingText);
    // A live channel cannot seek.
    if (live)
        m_endView->setSeekEnabled(false);
    m_session->start();
}

void MobilePlayKitViewController::buildBars(double width, double height)
{
    // Whether the strip was built tells which layout is in use, so this must run after viewDidLoad
    // makes the strip.
    const bool modern = m_statusBgView != nullptr;
    auto source = m_session->chosenSource();
    auto model = m_session->detail();
    const auto weak = weakSelf(this);
    // On newer systems the bar starts below the status strip.
    m_headView = PlayerHeadBar::create({ 0, modern ? SPViewController::kStatusStripHeight : 0.0, width, PlayerHeadBar::kHeight },
        { .live = m_session->isLive(),
            .single = m_session->isSingleEpisode(),
            .title = model ? model->title() : std::string(),
            .episodeName = m_session->episodeName(m_session->currentSeries()),
            .sourceName = source ? source->name() : std::string() },
        { .backTapped = core::weakCall(weak, &MobilePlayKitViewController::goBackButtonAction),
            .choiceTapped = core::weakCall(weak, &MobilePlayKitViewController::SRAction) });
    // The source choice is hidden until the programme has sources.
    m_headView->setSourceChoicesHidden(!m_session->hasSources());
    view()->addSubview(m_headView);

    m_endView = PlayerEndBar::create({ 0, height - PlayerEndBar::kHeight, width, PlayerEndBar::kHeight }, m_session->isLive(),
        { .playPauseTapped = core::weakCall(weak, &MobilePlayKitViewController::startPauseAction),
            .nextTapped = core::weakCall(weak, &MobilePlayKitViewController::nextSAction),
            .sliderReleased = core::weakCall(weak, &MobilePlayKitViewController::sliderValueChanged) });
    view()->addSubview(m_endView);

    // Centred on the screen.
    m_bubble = PlayerBubble::create({ width / 2, height / 2 });
    view()->addSubview(m_bubble);
}

void MobilePlayKitViewController::buildPanels(double width)
{
    // This controller is all three panels' delegate.
    m_panels = std::make_unique<PlayerPanels>(*view(), m_headView, width, m_session->isSingleEpisode(),
        PlayerPanels::Delegates { weakSelf(this), weakSelf(this), weakSelf(this) });
    auto opener = m_session->opener();
    // Highlights the opener's chosen source, or the first when the opener is gone.
    m_panels->showSourcesOf(m_session->detail(), opener ? opener->selectSourceIndex() : 0);
}

void MobilePlayKitViewController::buildGestures()
{
    const auto weak = weakSelf(this);
    m_gestures = PlayerGestures::create(view(),
        { .tapped = core::weakCall(weak, &MobilePlayKitViewController::SingleOne),
            .doubleTapped = core::weakCall(weak, &MobilePlayKitViewController::DoubleOne),
            .panBegan = core::weakCall(weak, &MobilePlayKitViewController::panBegan),
            .panMoved = core::weakCall(weak, &MobilePlayKitViewController::panMoved),
            .panEnded = core::weakCall(weak, &MobilePlayKitViewController::panEnded) },
        { .keepsTouch = core::weakCall(weak, &MobilePlayKitViewController::keepsTouch) });
}

void MobilePlayKitViewController::panBegan()
{
    // So position ticks do not overwrite the slider while the finger moves it; panEnded restarts
    // the timer only when playing.
    m_session->stopPositionTimer();
}

void MobilePlayKitViewController::attachPlayer()
{
    if (m_session->attach(view()))
        m_gestures->addPan();
}

bool MobilePlayKitViewController::keepsTouch(const ui::View& hit) const
{
    // The bars and the slider keep their own touches.
    if (&hit == m_headView.get() || &hit == m_endView.get() || &hit == m_endView->slider().get())
        return true;
    // A finger on an open panel scrolls or picks in it, and neither seeks
    // nor toggles the bars.
    return m_panels && m_panels->holds(hit);
}

// ---- The session's reports ----------------------------------------------------------

void MobilePlayKitViewController::sessionEpisodesArrived()
{
    // Session reports are expected on the main thread.
    SK_ASSERT_MAIN_THREAD();
    // Built before the episodes were known, the label names the episode now.
    if (!m_session->isLive() && m_headView->episodeName().empty()) {
        const std::string name = m_session->episodeName(m_session->currentSeries());
        m_headView->setEpisodeName(name.empty() ? std::string() : " " + name);
    }
    // The next step is asking for addresses.
    startActivityWithMsg(kAskingUrlText);
}

void MobilePlayKitViewController::sessionAddressesArrived(bool readable)
{
    SK_ASSERT_MAIN_THREAD();
    stopActivity();
    // An unreadable reply gives no alert; the choices are enabled again and nothing plays.
    if (!readable) {
        handleSeriesBtn(true);
        return;
    }
    m_headView->setSourceChoicesHidden(!m_session->hasSources());
    handleSeriesBtn(true);
    auto entry = m_session->currentEntry();
    // No address for the current quality: the alert leaves the player when closed.
    if (!entry) {
        showAlert(kNoUrlText, true);
        return;
    }
    // The quality panel's highlight follows the session's current quality.
    if (m_panels)
        m_panels->quality()->setSelectIndex(static_cast<long>(m_session->currentRate()));
    m_headView->setQualityName(entry->name());
    // A non-network address shows an alert that leaves the player.
    if (refusesAddress(entry->url()))
        return;
    // Stop whatever plays before starting the new address.
    quicklyStopMovie();
    quicklyPlayMovie(entry->url());
}

void MobilePlayKitViewController::sessionAddressesFailed(const std::string& message)
{
    // The choices are enabled again so the user can pick something else.
    handleSeriesBtn(true);
    showAlert(message, false);
    stopActivity();
}

void MobilePlayKitViewController::sessionPrepared()
{
    // The play and next buttons are enabled and the bars hidden once playback is ready.
    setBtnEnableStatus(true);
    stopActivity();
    HandlePlayBtns(true);
    m_endView->setPlaying(true);
}

// The button says what the player does at the end (a tap starts it again).
void MobilePlayKitViewController::sessionPlaybackComplete(bool playing)
{
    m_endView->setPlaying(playing);
}

void MobilePlayKitViewController::sessionPlaybackFailed()
{
    // The tip points at the end bar.
    tipsAction(m_endView, kPlaybackErrorText);
    stopActivity();
    quicklyStopMovie();
}

void MobilePlayKitViewController::sessionBufferingStarted()
{
    m_endView->setPlaying(false);
    m_endView->setPlayEnabled(false);
    // Play is disabled while buffering; the percentage starts at 0.
    startActivityWithMsg("缓冲... 0%");
}

void MobilePlayKitViewController::sessionBufferingProgress(int percent)
{
    // Progress is ignored once the bubble has been hidden.
    if (m_bubble->isShown())
        m_bubble->update("缓冲... " + std::to_string(percent) + "%");
}

void MobilePlayKitViewController::sessionBufferingEnded()
{
    m_endView->setPlaying(true);
    m_endView->setPlayEnabled(true);
    stopActivity();
}

void MobilePlayKitViewController::sessionDownloadRate(int kilobytesPerSecond)
{
    m_endView->setDownloadRate(std::to_string(kilobytesPerSecond) + "KB/s");
}

void MobilePlayKitViewController::sessionPosition(std::int64_t position, std::int64_t duration)
{
    m_endView->showPosition(position, duration);
}

void MobilePlayKitViewController::sessionResumed(bool playing)
{
    // Resuming hides the bars.
    HandlePlayBtns(true);
    m_endView->setPlaying(playing);
}

// ---- Playback ------------------------------------------------------------------------

bool MobilePlayKitViewController::refusesAddress(const std::string& url)
{
    // Only network addresses are played.
    if (media::StreamAddress::isNetwork(url))
        return false;
    // The address is logged in its log form, not raw.
    SK_LOG_WARN("no playable address (%s)", media::StreamAddress::forLog(url).c_str());
    showAlert(kNoUrlText, true);
    return true;
}

void MobilePlayKitViewController::quicklyPlayMovie(const std::string& url)
{
    // Nothing starts once the player is leaving.
    if (m_session->isLeaving())
        return;
    // Under the Wi-Fi-only setting without Wi-Fi: button 0 leaves the player, any other opens the
    // settings.
    if (LMQAppState::sharedInstance()->isWifi() && !Global::IsWIFIConnection()) {
        stopActivity();
        auto alert = ui::AlertView::create("", kWifiOnlyText, std::string("取消"), { "前往" },
            core::weakCall(weakSelf(this), [](MobilePlayKitViewController& self, ui::AlertView&, int index) {
                if (index == 0)
                    self.goBackButtonAction();
                else
                    self.openSettings();
            }));
        // Kept weakly so dismissAlert can close it.
        m_alert = alert;
        alert->show();
        return;
    }
    // The screen is kept from sleeping while playing.
    core::Device::setIdleTimerDisabled(true);
    // Disabled until sessionPrepared enables them.
    setBtnEnableStatus(false);
    // The player is attached again if it was dropped.
    if (!m_session->hasPlayer())
        attachPlayer();
    // If the session refuses the address no bubble is shown and the buttons stay disabled.
    if (!m_session->play(url))
        return;
    startActivityWithMsg(kPreparingText);
}

void MobilePlayKitViewController::quicklyStopMovie()
{
    // Stopping enables play and next again; callers that must wait disable them afterwards.
    m_session->stop();
    m_endView->reset();
    setBtnEnableStatus(true);
}

void MobilePlayKitViewController::askAddress(const std::string& message)
{
    startActivityWithMsg(message);
    // The bubble stays until the addresses report.
    m_session->requestAddresses();
}

void MobilePlayKitViewController::setBtnEnableStatus(bool enabled)
{
    m_endView->setPlayEnabled(enabled);
    m_endView->setNextEnabled(enabled);
}

void MobilePlayKitViewController::openSettings()
{
    // Over the player; when it closes the player stays idle until the user
    // picks again or leaves.
    presentViewController(LMQSettingViewController::create(), true);
}

// ---- Bars, panels and messages --------------------------------------------------

void MobilePlayKitViewController::HandlePlayBtns(bool hide)
{
    // A 0.5 s animation; hide = true hides the bars and clears m_isFullScreen, so calling with
    // m_isFullScreen toggles them.
    ui::Animation::animate(0.5, core::weakTarget(weakSelf(this), [hide](MobilePlayKitViewController& self) {
        self.m_isFullScreen = !hide;
        // The strip exists only on newer systems.
        if (self.m_statusBgView)
            self.m_statusBgView->setHidden(hide);
        self.m_headView->setHidden(hide);
        self.m_endView->setHidden(hide);
    }));
}

void MobilePlayKitViewController::handleSeriesBtn(bool enabled)
{
    m_endView->setNextEnabled(enabled);
    // Covers the top bar's choice buttons too.
    m_headView->setChoicesEnabled(enabled);
}

void MobilePlayKitViewController::startActivityWithMsg(const std::string& message)
{
    m_bubble->show(message);
}

void MobilePlayKitViewController::stopActivity()
{
    m_bubble->hide();
}

void MobilePlayKitViewController::tipsAction(const std::shared_ptr<ui::View>& anchor, const std::string& text)
{
    // A tip already up only changes its text and keeps its anchor.
    if (m_popTipView) {
        m_popTipView->setMessage(text);
        return;
    }
    m_popTipView = ui::PopTipView::create(text);
    m_popTipView->setIdentifier("tip");
    m_popTipView->setBubbleColor(bubbleGreyColor());
    m_popTipView->setTextColor(ui::Color::rgb(40, 40, 40));
    m_popTipView->setDismissTapAnywhere(true);
    m_popTipView->setDelegate(weakSelf(this));
    m_popTipView->presentPointingAtView(anchor, view(), true);
    // Closes itself after kPopTipSeconds if the user does not.
    m_popTipView->autoDismissAnimated(true, kPopTipSeconds);
}

void MobilePlayKitViewController::popTipViewWasDismissedByUser(ui::PopTipView&)
{
    // The next tipsAction then makes a new tip.
    m_popTipView.reset();
}

void MobilePlayKitViewController::showAlert(const std::string& message, bool leaves)
{
    // No alert while leaving.
    if (m_session->isLeaving())
        return;
    std::function<void()> closed;
    // With leaves, closing the alert goes back.
    if (leaves)
        closed = core::weakTarget(weakSelf(this), &MobilePlayKitViewController::goBackButtonAction);
    auto alert = LMQScreenKit::showMessage(message, {}, std::move(closed));
    // Held weakly; dismissAlert uses it.
    m_alert = alert;
}

void MobilePlayKitViewController::dismissAlert()
{
    // Only a visible alert is closed; -1 chooses no button.
    if (auto alert = m_alert.lock(); alert && alert->isVisible())
        alert->dismissWithClickedButtonIndex(-1, false);
}

// ---- The user's actions ----------------------------------------------------------

void MobilePlayKitViewController::SRAction(Choice choice)
{
    // No panels for a live channel.
    if (!m_panels)
        return;
    // Given to toggle to refill the chosen panel from the session's current state.
    m_panels->toggle(choice, [this, choice] {
        if (choice == Choice::Quality) {
            m_panels->quality()->rateAray(m_session->qualities());
        } else if (choice == Choice::Episodes) {
            m_panels->episodes()->setShowRatesModel(m_session->chosenSource());
            m_panels->episodes()->setType(m_session->display());
            // The episode highlight moves only here, from the session's current episode.
            m_panels->episodes()->setSelectSeriesIndex(m_session->currentSeries());
        }
    });
}

void MobilePlayKitViewController::closePanel(Choice choice)
{
    if (m_panels)
        m_panels->close(choice);
}

void MobilePlayKitViewController::selectSPV(long index)
{
    // Pending replies for the old source are dropped before the switch.
    m_session->cancelRequests();
    m_session->clearQualities();
    closePanel(Choice::Source);
    quicklyStopMovie();
    // The bars show while the new source loads.
    HandlePlayBtns(false);
    m_session->chooseSource(index);

    auto source = m_session->chosenSource();
    if (!source)
        return;
    m_headView->setSourceName(source->name());
    // Episodes already known go straight to the addresses; otherwise sessionEpisodesArrived moves
    // on to them.
    if (m_session->episodeCount() > 0) {
        m_headView->setEpisodeName(m_session->episodeName(m_session->currentSeries()));
        askAddress(kAskingUrlText);
        return;
    }
    startActivityWithMsg(kAskingSeriesText);
    m_session->requestEpisodes();
}

void MobilePlayKitViewController::selectSeriesI(long index)
{
    // The old episode stops before the pick; if the pick fails, playback stays stopped and the
    // panel closed.
    m_session->cancelRequests();
    quicklyStopMovie();
    closePanel(Choice::Episodes);
    if (!m_session->chooseEpisode(index))
        return;
    m_headView->setEpisodeName(m_session->episodeName(index));
    HandlePlayBtns(false);
    askAddress(kAskingUrlText);
}

void MobilePlayKitViewController::selectRates(long index)
{
    closePanel(Choice::Quality);
    auto entry = m_session->chooseQuality(index);
    // An unknown quality only closes the panel.
    if (!entry)
        return;
    m_headView->setQualityName(entry->name());
    stopActivity();
    HandlePlayBtns(false);
    quicklyStopMovie();
    if (m_panels)
        m_panels->quality()->setSelectIndex(index);
    if (!refusesAddress(entry->url()))
        quicklyPlayMovie(entry->url());
}

void MobilePlayKitViewController::nextSAction()
{
    // Example: current 3 with 5 episodes gives next 4, which plays; current 4 gives 5, which is
    // out of range and shows an alert.
    const long next = m_session->currentSeries() + 1;
    if (!m_session->chosenSource() || next < 0 || next >= m_session->episodeCount()) {
        showAlert(kNoEpisodeText, false);
        return;
    }
    m_session->cancelRequests();
    // The range was checked just above, so the result is not read.
    m_session->chooseEpisode(next);
    m_headView->setEpisodeName(m_session->episodeName(next));
    quicklyStopMovie();
    // Stopping enabled it again: it waits for the address.
    m_endView->setNextEnabled(false);
    // Unlike askAddress, no bubble is shown.
    m_session->requestAddresses();
}

void MobilePlayKitViewController::startPauseAction()
{
    const bool playing = m_endView->showsPlaying();
    // Without a player the button only flips its picture.
    if (!m_session->hasPlayer()) {
        m_endView->setPlaying(!playing);
        return;
    }
    // The button shows what the player now does, not merely the other picture.
    m_endView->setPlaying(m_session->togglePlaying(playing));
}

void MobilePlayKitViewController::sliderValueChanged()
{
    // Ignored for a live channel or with no player.
    if (m_session->isLive() || !m_session->hasPlayer())
        return;
    // The slider's value is a fraction of the length, 0 to 1.
    m_session->seekToFraction(m_endView->sliderValue());
    // The rate text is cleared after a seek.
    m_endView->setDownloadRate({});
    // A seek from the end leaves the player paused where it went.
    m_endView->setPlaying(m_session->isPlaying());
}

void MobilePlayKitViewController::SingleOne(ui::Point pointInView)
{
    // Toggles the bars and closes any open panel.
    HandlePlayBtns(m_isFullScreen);
    if (m_panels)
        m_panels->closeAll();
    // The point is tested against the back button's frame in this view's coordinates.
    if (m_headView->backFrameIn(view().get()).contains(pointInView))
        goBackButtonAction();
}

void MobilePlayKitViewController::DoubleOne()
{
    HandlePlayBtns(m_isFullScreen);
    // Only the source panel is hidden on a double tap.
    if (m_panels)
        m_panels->hide(Choice::Source);
}

void MobilePlayKitViewController::panMoved(PlayerGestures::Direction direction)
{
    // The slider does not move for a live channel or an unknown length.
    if (m_session->isLive() || m_session->duration() <= 0)
        return;
    // Each move shifts 1% of the length; 0.995 + 0.01 clamps to 1.0.
    const double step = direction == PlayerGestures::kRight ? kPanStep : -kPanStep;
    m_endView->setSliderValue(std::clamp(m_endView->sliderValue() + step, 0.0, 1.0));
}

void MobilePlayKitViewController::panEnded()
{
    // While paused, the slider moves but nothing seeks and the timer stays stopped.
    if (!m_session->isPlaying())
        return;
    m_session->seekToFraction(m_endView->sliderValue());
    // The pan stopped the position timer; a live channel needs it again too.
    m_session->startPositionTimer();
}

// ---- Leaving ------------------------------------------------------------------

void MobilePlayKitViewController::goBackButtonAction()
{
    if (m_session->isLeaving())
        return;
    // Taken before the session leaves and stops.
    const std::int64_t seconds = m_session->positionSeconds();
    dismissAlert();
    if (m_popTipView) {
        m_popTipView->dismissAnimated(false);
        m_popTipView.reset();
    }
    // Marked first, so alerts and plays started during teardown are skipped.
    m_session->leave();
    quicklyStopMovie();
    // A live channel leaves no history.
    if (!m_session->isLive())
        m_session->recordPlayHistory(seconds);
    dismissViewController(true);
}

void MobilePlayKitViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // The bubble is hidden whenever the view goes away.
    stopActivity();
}

unsigned MobilePlayKitViewController::supportedInterfaceOrientations() const
{
    // Landscape only.
    return ui::InterfaceOrientationMask::Landscape;
}

bool MobilePlayKitViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return ui::isLandscape(orientation);
}
