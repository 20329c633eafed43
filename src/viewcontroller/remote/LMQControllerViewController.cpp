/*
 * Builds the remote-control screen and sends each tapped key's code to the linked box through the
 * shared remote manager. viewDidLoad places every key through addKey, which gives it its images,
 * identifier and a tap handler leading to controlAction. controlAction offers the box list without
 * a linked box, drops taps while m_sendKeyF is set, and otherwise makes this screen the manager's
 * delegate before sending; remoteKeyResult clears the flag and, after a successful mute, flips the
 * mute key.
 */
#include "viewcontroller/remote/LMQControllerViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQRemoteManager.h"
#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "view/LMQControlButton.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <algorithm>
#include <string>

namespace {

// The mute key shows the sound-on image with tag 0 and the muted image with tag 1; remoteKeyResult
// switches between the two.
constexpr const char* kSoundOnImage = "tv_control/button_voice_2";
constexpr const char* kMutedImage = "tv_control/button_voice_1";

} // namespace

std::shared_ptr<LMQControllerViewController> LMQControllerViewController::create()
{
    return adopt(new LMQControllerViewController());
}

// ---- Building the views -----------------------------------------------------------

void LMQControllerViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    LMQTitleBar::addTo(*this, "遥控器", LMQTitleBar::kThinDivider);

    const ui::Size root = rootView()->bounds().size;
    // The body fills the root below the thin title bar, and its height decides where the bottom
    // row lands.
    m_bodyView = ui::View::create({ 0, LMQTitleBar::kThinBottom, root.width, root.height - LMQTitleBar::kThinBottom });
    m_bodyView->setIdentifier("body");
    m_bodyView->setBackgroundColor(keypadGreyColor());
    rootView()->addSubview(m_bodyView);

    // Positions are design points times s; centred keys use (W - key) / 2, e.g. W = 375 and s = 1
    // give x = 162.5.
    const double s = designScale();
    const double W = m_bodyView->bounds().size.width;
    const double H = m_bodyView->bounds().size.height;
    const double key = 50 * s;

    auto pad = ui::ImageView::create(ui::Image::named("tv_control/image_tvcontrol_background"));
    pad->setFrame({ (W - 225 * s) / 2, 40 * s, 225 * s, 225 * s });
    m_bodyView->addSubview(pad);

    addKey(LMQRemoteKeyUp, "tv_control/button_arrow_up", (W - key) / 2, 40 * s);
    addKey(LMQRemoteKeyLeft, "tv_control/button_arrow_left", 50 * s, 127.5 * s);
    addKey(LMQRemoteKeyOK, "tv_control/button_ok", (W - key) / 2, 127.5 * s);
    addKey(LMQRemoteKeyRight, "tv_control/button_arrow_right", W - 100 * s, 127.5 * s);
    addKey(LMQRemoteKeyDown, "tv_control/button_arrow_down", (W - key) / 2, 215 * s);
    addKey(LMQRemoteKeyBackward, "tv_control/button_arrow_left1", 70 * s, 280 * s);
    addKey(LMQRemoteKeyForward, "tv_control/button_arrow_right1", W - 120 * s, 280 * s);

    const double lineY = 350 * s;
    auto line = ui::ImageView::create(ui::Image::named("tv_control/image_tvcontrol_line"));
    line->setFrame({ 0, lineY, W, 0.5 });
    m_bodyView->addSubview(line);

    // The bottom row sits in the middle of the space under the line (on the
    // design's screen, where the keys were drawn, 402 points down); scaling
    // the body's height with the keys would push it off taller screens.
    const double below = lineY + 0.5;
    // With s = 1 and H = 500: below = 350.5 and (500 - 350.5 - 50) / 2 = 49.75, so rowY = 400.25.
    // With H = 380 the gap is negative, max gives 350.5, and min pulls the row up to 330 so it
    // stays inside the body.
    const double rowY = std::min(below + std::max(0.0, (H - below - key) / 2), H - key);
    addKey(LMQRemoteKeyHome, "tv_control/button_home", (W - key) / 2 - 70 * s, rowY);
    // The mute key is kept so its image and tag can change when a result arrives.
    m_muteBtn = addKey(LMQRemoteKeyMute, kSoundOnImage, (W - key) / 2, rowY);
    addKey(LMQRemoteKeyBack, "tv_control/button_turnback", (W - key) / 2 + 70 * s, rowY);
}

std::shared_ptr<LMQControlButton> LMQControllerViewController::addKey(LMQRemoteKey key, const char* image, double x, double y)
{
    const double s = designScale();
    const double size = 50 * s;
    auto button = LMQControlButton::create({ x, y, size, size }, key);
    button->setIdentifier("key." + LMQRemoteManager::getRK(key));
    button->setTag(0);
    button->setImage(ui::Image::named(image));
    // The "_choose" variant is shown while the key is held down.
    button->setImage(ui::Image::named(std::string(image) + "_choose"), ui::ControlState::Highlighted);
    auto weak = weakSelf(this);
    // The handler gets only a weak reference to the screen, so the buttons do not keep it alive;
    // the cast holds because only LMQControlButton keys get this handler.
    button->onTouchUpInside(core::weakCall(weak, [](LMQControllerViewController& self, ui::Control& sender) {
        self.controlAction(static_cast<LMQControlButton&>(sender));
    }));
    m_bodyView->addSubview(button);
    return button;
}

// ---- The user's actions -------------------------------------------------------------

void LMQControllerViewController::controlAction(LMQControlButton& sender)
{
    // Without a linked box nothing is sent and the flag stays clear.
    if (!LMQAppState::sharedInstance()->isLinkBox()) {
        offerBoxList();
        return;
    }
    // One key at a time: taps are dropped until remoteKeyResult clears the flag.
    if (m_sendKeyF)
        return;
    auto remote = LMQRemoteManager::sharedInstance();
    // Set before each send so that this key's result comes back to this screen.
    remote->setRemoteManagerDelegate(weakSelf(this));
    if (!remote->sendRemoteKey(sender.remoteKey(), LMQKeySourceRemote)) {
        // Another screen's key is on its way; its result goes to that
        // screen, so this one does not wait for it.
        SK_LOG_ERROR("%s", __func__);
        return;
    }
    // Set only after an accepted send, so a refused send leaves the keys usable.
    m_sendKeyF = true;
}

void LMQControllerViewController::offerBoxList()
{
    core::postToOwner(weakSelf(this), [](LMQControllerViewController& self) {
        LMQScreenKit::offerBoxList(self, { .message = "请连接机顶盒", .linkTitle = "确定" });
    });
}

void LMQControllerViewController::remoteKeyResult(LMQRemoteKey key, bool SuccF)
{
    if (key == LMQRemoteKeyMute && SuccF) {
        // Tag 0 means sound on, so a successful MUTE moves the key to the muted image and tag 1,
        // and the next one moves it back.
        const bool muted = m_muteBtn->tag() == 0;
        m_muteBtn->setImage(ui::Image::named(muted ? kMutedImage : kSoundOnImage));
        m_muteBtn->setTag(muted ? 1 : 0);
    }
    // Cleared on every result, whatever the key and whether or not it succeeded, so the next tap
    // can send.
    m_sendKeyF = false;
}

void LMQControllerViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}
