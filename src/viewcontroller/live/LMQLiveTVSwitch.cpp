/*
 * Switches the linked TV box to the channel the live page shows. It sends a remote switching
 * request under a progress overlay. The first TV tap of a run shows a full-screen hint; closing it
 * by button, tap or timer starts the switch, and later taps switch at once. The hint state is
 * shared by every page. Without a linked box the box list is offered; if it is accepted, the
 * switch starts when a live page next appears with a box. After a successful switch, m_following
 * makes each channel change send another switch; m_state tracks the request.
 */
#include "viewcontroller/live/LMQLiveTVSwitch.h"

#include "additions/NSStringAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQSwitchRequest.h"
#include "model/LMQLiveItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

namespace {

// One value for every live channel page of the run (main thread only).
LMQSwitchHintState& switchHintState()
{
    // None until the first switch or box offer; a function-local static is set up on first use.
    static LMQSwitchHintState state = LMQSwitchHintStateNone;
    return state;
}

} // namespace

std::shared_ptr<LMQLiveTVSwitch> LMQLiveTVSwitch::create(LMQRequester& requester,
    std::weak_ptr<ui::ViewController> page, std::shared_ptr<ui::ProgressOverlay> overlay, Questions questions)
{
    return adopt(new LMQLiveTVSwitch(requester, std::move(page), std::move(overlay), std::move(questions)));
}

LMQLiveTVSwitch::LMQLiveTVSwitch(LMQRequester& requester, std::weak_ptr<ui::ViewController> page,
                                 std::shared_ptr<ui::ProgressOverlay> overlay, Questions questions)
    : m_requester(requester)
    , m_page(std::move(page))
    , m_questions(std::move(questions))
    , m_overlay(std::move(overlay))
    , m_state(LMQReqStateMonitor::create())
{
    // Over the page while the TV switches, so the switch is not sent again.
    m_overlay->setSquare(true);
}

LMQLiveTVSwitch::~LMQLiveTVSwitch()
{
    m_state->close();
}

std::shared_ptr<LMQLiveItemModel> LMQLiveTVSwitch::channelOnScreen() const
{
    // With no callback the switch has no channel, and switchToChannel, followUp and send stop
    // early.
    return m_questions.channelOnScreen ? m_questions.channelOnScreen() : nullptr;
}

LMQSwitchHintState LMQLiveTVSwitch::hintState()
{
    SK_ASSERT_MAIN_THREAD();
    return switchHintState();
}

void LMQLiveTVSwitch::setHintState(LMQSwitchHintState state)
{
    SK_ASSERT_MAIN_THREAD();
    switchHintState() = state;
}

void LMQLiveTVSwitch::didCreate()
{
    Creatable::didCreate();
    const double W = screenWidth();
    const double H = screenHeight();
    const auto weak = weakSelf(this);
    m_hint = ui::View::create(ui::Rect { 0, 0, W, H });
    m_hint->setIdentifier("switchHint");
    m_hint->setBackgroundColor(ui::Color(0, 0, 0, 0.8));
    auto close = ui::Button::create(ui::ButtonType::Custom, ui::Rect { W - 32, 20, 22, 22 });
    close->setIdentifier("closeHint");
    close->setImage(ui::Image::named("mine_picture_history/icon_close"));
    close->onTouchUpInside(core::weakTarget(weak, &LMQLiveTVSwitch::closeHint));
    m_hint->addSubview(close);
    const double s = designScale();
    const double gestureWidth = 155 * s;
    // Centred across the screen and 20 points above the middle: with W 375 and s 1 it starts at x
    // 110.
    auto gesture = ui::ImageView::create(ui::Rect { (W - gestureWidth) / 2, (H - 104) / 2 - 20, gestureWidth, 104 });
    gesture->setImage(ui::Image::named("guesture/guesture_1"));
    m_hint->addSubview(gesture);
    auto tap = ui::TapGestureRecognizer::create(core::weakTarget(weak, &LMQLiveTVSwitch::closeHint));
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    m_hint->addGestureRecognizer(tap);
    m_hint->setHidden(true);
    // The hint is added to the page's view only if the page still exists; it starts hidden at the
    // back.
    if (auto page = m_page.lock()) {
        page->view()->addSubview(m_hint);
        page->view()->sendSubviewToBack(m_hint.get());
    }
}

// ---- The switch asked for ------------------------------------------------------------

void LMQLiveTVSwitch::tvButtonTapped()
{
    if (!LMQAppState::sharedInstance()->isLinkBox()) {
        // `true` lets an accepted box list queue this switch.
        offerBoxList(true);
        return;
    }
    if (switchHintState() != LMQSwitchHintStateNone) {
        // The hint was handled before, so the switch is posted to run later rather than run here.
        core::postToOwner(weakSelf(this), &LMQLiveTVSwitch::switchToChannel);
        return;
    }
    if (auto page = m_hint->superview())
        page->bringSubviewToFront(m_hint.get());
    m_hint->setHidden(false);
    // The handle lets switchToChannel and closeHint cancel the timer once the hint is gone.
    m_hintClose = core::postToOwnerAfter(weakSelf(this), kHintDelay, &LMQLiveTVSwitch::closeHint);
}

void LMQLiveTVSwitch::switchToChannel()
{
    auto state = LMQAppState::sharedInstance();
    if (!state->isLinkBox()) {
        offerBoxList(true);
        return;
    }
    // Set to Shown before starting, so the hint is not shown again in this run.
    switchHintState() = LMQSwitchHintStateShown;
    m_hintClose.cancel();
    m_hint->setHidden(true);
    if (auto page = m_hint->superview())
        page->sendSubviewToBack(m_hint.get());
    auto channel = channelOnScreen();
    if (!channel)
        return;
    start("正在" + state->getLinkBoxName() + "上播放" + channel->title());
}

void LMQLiveTVSwitch::closeHint()
{
    // The first dismissal of the hint, while the state is not yet Shown, performs the switch;
    // later dismissals only hide the hint.
    if (switchHintState() != LMQSwitchHintStateShown) {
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
        offer.onAccepted = [] { switchHintState() = LMQSwitchHintStateAwaitingBox; };
    if (auto page = m_page.lock())
        LMQScreenKit::offerBoxList(*page, offer);
}

void LMQLiveTVSwitch::screenWillAppear()
{
    // A box must be linked by then; otherwise the wait carries over to the next appearance.
    if (switchHintState() == LMQSwitchHintStateAwaitingBox && LMQAppState::sharedInstance()->isLinkBox()) {
        switchHintState() = LMQSwitchHintStateShown;
        switchToChannel();
    }
}

// ---- Following the page -----------------------------------------------------------------

void LMQLiveTVSwitch::channelChanged()
{
    // Only after a successful switch does a channel change re-send.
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
        // `false`: a box list offered from a channel change does not queue a switch.
        offerBoxList(false);
        return;
    }
    start("正在为您在" + state->getLinkBoxName() + "上播放");
}

// ---- The request and its overlay ---------------------------------------------------------

void LMQLiveTVSwitch::start(const std::string& text)
{
    // A pending hide from the last answer is cancelled, so it cannot remove the overlay during
    // this request.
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
    m_requester.send(LMQTypeRemoteSwitching, LMQSwitchRequest { .source = "live", .id = channel->id() }.body(),
        [this](const Json&) { ended(std::string()); },
        [this](const core::Error& error) {
            SK_LOG_WARN("remote/switching failed: %s", errorLogText(error).c_str());
            // A message of white space alone says nothing: the page's own text is told.
            const std::string said = trimmedWhitespaceAndNewlines(error.msg.value_or(""));
            ended(said.empty() ? std::string(kSwitchFailed) : said);
        });
}

void LMQLiveTVSwitch::ended(const std::string& failure)
{
    SK_ASSERT_MAIN_THREAD();
    const bool succeeded = failure.empty();
    // A failure also stops following until the next success.
    m_state->set(succeeded ? LMQReqStateDone : LMQReqStateFailed);
    m_following = succeeded;
    // The overlay stays a moment after the answer, then the failure is told.
    m_overlayHide = core::postToOwnerAfter(weakSelf(this), kOverlayLinger, [failure](LMQLiveTVSwitch& self) {
        self.m_overlay->hide(true);
        if (!failure.empty())
            LMQScreenKit::showMessage(failure);
    });
}
