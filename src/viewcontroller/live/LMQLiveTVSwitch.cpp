#include "viewcontroller/live/LMQLiveTVSwitch.h"

#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "model/LMQLiveItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"
#include "viewcontroller/shell/SPViewController.h"

#include <nlohmann/json.hpp>

namespace {

// One value for every live channel page of the run (main thread only).
LMQSwitchHintState g_switchHintState = LMQSwitchHintStateNone;

} // namespace

std::shared_ptr<LMQLiveTVSwitch> LMQLiveTVSwitch::create(SPViewController& screen, Events events)
{
    return adopt(new LMQLiveTVSwitch(screen, std::move(events)));
}

LMQLiveTVSwitch::LMQLiveTVSwitch(SPViewController& screen, Events events)
    : m_screen(screen)
    , m_events(std::move(events))
    , m_state(LMQReqStateMonitor::create())
{
}

LMQLiveTVSwitch::~LMQLiveTVSwitch()
{
    m_hintClose.cancel();
    m_overlayHide.cancel();
    m_state->close();
}

std::shared_ptr<LMQLiveItemModel> LMQLiveTVSwitch::channelOnScreen() const
{
    return m_events.channelOnScreen ? m_events.channelOnScreen() : nullptr;
}

LMQSwitchHintState LMQLiveTVSwitch::hintState()
{
    SK_ASSERT_MAIN_THREAD();
    return g_switchHintState;
}

void LMQLiveTVSwitch::setHintState(LMQSwitchHintState state)
{
    SK_ASSERT_MAIN_THREAD();
    g_switchHintState = state;
}

void LMQLiveTVSwitch::build()
{
    buildHint();
    // Over the page while the TV switches, so the switch is not sent again.
    m_overlay = m_screen.addProgressHUD();
    m_overlay->setSquare(true);
}

void LMQLiveTVSwitch::buildHint()
{
    const double W = screenWidth();
    const double H = screenHeight();
    const auto weak = weakSelf(this);
    m_hint = ui::View::create(ui::Rect { 0, 0, W, H });
    m_hint->setIdentifier("switchHint");
    m_hint->setBackgroundColor(ui::Color(0, 0, 0, 0.8));
    auto close = ui::Button::create(ui::ButtonType::Custom, ui::Rect { W - 32, 20, 22, 22 });
    close->setIdentifier("closeHint");
    close->setImage(ui::Image::named("mine_picture_history/icon_close"));
    close->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->closeHint();
    });
    m_hint->addSubview(close);
    const double gestureWidth = 155 * designScale();
    auto gesture = ui::ImageView::create(ui::Rect { (W - gestureWidth) / 2, (H - 104) / 2 - 20, gestureWidth, 104 });
    gesture->setImage(ui::Image::named("guesture/guesture_1"));
    m_hint->addSubview(gesture);
    auto tap = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->closeHint();
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    m_hint->addGestureRecognizer(tap);
    m_hint->setHidden(true);
    auto page = m_screen.view();
    page->addSubview(m_hint);
    page->sendSubviewToBack(m_hint.get());
}

// ---- The switch asked for ------------------------------------------------------------

void LMQLiveTVSwitch::tvButtonTapped()
{
    if (!LMQAppState::sharedInstance()->isLinkBox()) {
        offerBoxList(true);
        return;
    }
    const auto weak = weakSelf(this);
    if (g_switchHintState != LMQSwitchHintStateNone) {
        core::postToOwner(weak, [](LMQLiveTVSwitch& self) { self.switchToChannel(); });
        return;
    }
    m_screen.view()->bringSubviewToFront(m_hint.get());
    m_hint->setHidden(false);
    m_hintClose.cancel();
    m_hintClose = core::MainLoop::main().after(kHintDelay, [weak] {
        if (auto self = weak.lock())
            self->closeHint();
    });
}

void LMQLiveTVSwitch::switchToChannel()
{
    auto state = LMQAppState::sharedInstance();
    if (!state->isLinkBox()) {
        offerBoxList(true);
        return;
    }
    g_switchHintState = LMQSwitchHintStateShown;
    m_hintClose.cancel();
    m_hint->setHidden(true);
    m_screen.view()->sendSubviewToBack(m_hint.get());
    auto channel = channelOnScreen();
    if (!channel)
        return;
    start("正在" + state->getLinkBoxName() + "上播放" + channel->title());
}

void LMQLiveTVSwitch::closeHint()
{
    if (g_switchHintState != LMQSwitchHintStateShown) {
        switchToChannel();
        return;
    }
    m_hintClose.cancel();
    m_hint->setHidden(true);
}

void LMQLiveTVSwitch::offerBoxList(bool fromTVButton)
{
    LMQScreenKit::BoxListOffer offer { .message = kNoBox };
    // The switch asked for waits for the box: the next live page that comes
    // into view with a box starts it.
    if (fromTVButton)
        offer.onAccepted = [] { g_switchHintState = LMQSwitchHintStateAwaitingBox; };
    LMQScreenKit::offerBoxList(m_screen, offer);
}

void LMQLiveTVSwitch::screenWillAppear()
{
    if (g_switchHintState == LMQSwitchHintStateAwaitingBox && LMQAppState::sharedInstance()->isLinkBox()) {
        g_switchHintState = LMQSwitchHintStateShown;
        switchToChannel();
    }
}

// ---- Following the page -----------------------------------------------------------------

void LMQLiveTVSwitch::channelChanged()
{
    if (m_following)
        followUp();
}

void LMQLiveTVSwitch::followUp()
{
    // Whatever the channel's mode: the TV follows the page.
    if (!channelOnScreen())
        return;
    auto state = LMQAppState::sharedInstance();
    if (!state->isLinkBox()) {
        offerBoxList(false);
        return;
    }
    start("正在为您在" + state->getLinkBoxName() + "上播放");
}

// ---- The request and its overlay ---------------------------------------------------------

void LMQLiveTVSwitch::start(const std::string& text)
{
    m_overlayHide.cancel();
    m_overlay->setLabelText(text);
    m_overlay->show(true);
    send();
}

void LMQLiveTVSwitch::send()
{
    m_state->set(LMQReqStateIdle);
    auto channel = channelOnScreen();
    if (!channel)
        return;
    m_state->set(LMQReqStateRunning);
    m_screen.requester().send(LMQTypeRemoteSwitching, Json { { "source", "live" }, { "id", channel->id() } },
        [this](const Json&) { ended(std::string()); },
        [this](const core::Error& error) {
            SK_LOG_WARN("remote/switching failed: %s", errorLogText(error).c_str());
            ended(error.messageOr(kSwitchFailed));
        });
}

void LMQLiveTVSwitch::ended(const std::string& failure)
{
    SK_ASSERT_MAIN_THREAD();
    const bool succeeded = failure.empty();
    m_state->set(succeeded ? LMQReqStateDone : LMQReqStateFailed);
    m_following = succeeded;
    // The overlay stays a moment after the answer, then the failure is told.
    m_overlayHide = core::MainLoop::main().after(kOverlayLinger, [weak = weakSelf(this), failure] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_overlay->hide(true);
        if (!failure.empty())
            LMQScreenKit::showMessage(failure);
    });
}
