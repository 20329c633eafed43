/*
 * Builds the remote key panel and runs its send cycle. didCreate lays out the status line and
 * seven keys from one table. A tap goes to keyTapped, which sends through the shared
 * LMQRemoteManager with m_sending set, and remoteKeyResult clears that flag when the answer comes.
 * Exit first goes through a confirmation alert and m_exiting, so Events::exited is raised only for
 * an exit this panel asked for. setPlaying swaps the play key between play and pause, in both its
 * code and its image.
 */
#include "viewcontroller/detail/LMQDetailKeyPanel.h"

#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQKeySource.h"
#include "manager/LMQRemoteManager.h"
#include "platform/core/Log.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/LMQControlButton.h"

std::shared_ptr<LMQDetailKeyPanel> LMQDetailKeyPanel::create(const ui::Rect& frame, Events events)
{
    return adopt(new LMQDetailKeyPanel(frame, std::move(events)));
}

LMQDetailKeyPanel::LMQDetailKeyPanel(const ui::Rect& frame, Events events)
    : View(frame)
    , m_events(std::move(events))
{
}

void LMQDetailKeyPanel::didCreate()
{
    View::didCreate();
    const double s = designScale();
    setIdentifier("keyPanel");
    setBackgroundColor(ui::Color::white());
    setClipsToBounds(true);
    auto background = ui::ImageView::create(bounds());
    background->setImage(ui::Image::named("tv_control2/image_bg_tvcontrol"));
    addSubview(background);
    const double p = bounds().width();
    const double panelHeight = bounds().height();

    m_status = makeLabel({ 0, 0, p, 15 * s }, "",
                         { .fontSize = 11 * s, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center });
    m_status->setBackgroundColor(ui::Color::rgb(1, 1, 1, 0.3));
    m_status->setIdentifier("keyStatus");
    addSubview(m_status);

    // Each key is a frame, a remote code, an image and an identifier, so one loop builds them all.
    struct Key {
        ui::Rect frame;
        LMQRemoteKey key;
        const char* image;
        const char* identifier;
    };
    const double big = 82 * s;
    const double small = 46 * s;
    // Back, play and forward run across the top, with the larger play key centred; the three
    // volume keys are centred 66 design points apart; exit's y is the panel's real height less an
    // unscaled 51, so it stays at the bottom at any height.
    const Key keys[] = {
        { { 35 * s, 50 * s, small, small }, LMQRemoteKeyBackward, "tv_control2/button_skip_left", "keyBackward" },
        { { (p - big) / 2, 25 * s, big, big }, LMQRemoteKeyPlay, "tv_control2/button_tv_play", "keyPlay" },
        { { p - 81 * s, 50 * s, small, small }, LMQRemoteKeyForward, "tv_control2/button_skip_right",
          "keyForward" },
        { { (p - small) / 2 - 66 * s, 117 * s, small, small }, LMQRemoteKeyVolumeDown,
          "tv_control2/button_voice_low", "keyVolumeDown" },
        { { (p - small) / 2, 117 * s, small, small }, LMQRemoteKeyMute, "tv_control2/button_voice", "keyMute" },
        { { (p - small) / 2 + 66 * s, 117 * s, small, small }, LMQRemoteKeyVolumeUp,
          "tv_control2/button_voice_up", "keyVolumeUp" },
        { { p - 56 * s, panelHeight - 51, small, small }, LMQRemoteKeyStop, "tv_control2/button_tvcontrol_esc",
          "keyExit" },
    };
    for (const Key& key : keys) {
        auto button = LMQControlButton::create(key.frame, key.key);
        button->setImage(ui::Image::named(key.image));
        button->setIdentifier(key.identifier);
        // The sender is cast back to LMQControlButton because keyTapped reads its key codes; a
        // sender of any other type is ignored.
        button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQDetailKeyPanel& self, ui::Control& sender) {
            if (auto* control = dynamic_cast<LMQControlButton*>(&sender))
                self.keyTapped(*control);
        }));
        addSubview(button);
        // The play and mute keys are kept because their images change with the results.
        if (key.key == LMQRemoteKeyPlay)
            m_playKey = button;
        else if (key.key == LMQRemoteKeyMute)
            m_muteKey = button;
    }
}

void LMQDetailKeyPanel::setStatus(const std::string& text)
{
    m_status->setText(text);
}

// This lets the screen say the TV already plays, so the next play tap sends pause.
void LMQDetailKeyPanel::showPlaying()
{
    setPlaying(true);
}

void LMQDetailKeyPanel::setPlaying(bool playing)
{
    m_playing = playing;
    // Both the key code and the image flip, so the same button sends pause while playing and play
    // otherwise.
    m_playKey->setPlayControlType(playing ? LMQRemoteKeyPause : LMQRemoteKeyPlay);
    m_playKey->setImage(ui::Image::named(playing ? "tv_control2/button_tv_pause" : "tv_control2/button_tv_play"));
}

void LMQDetailKeyPanel::keyTapped(LMQControlButton& key)
{
    // A tap while m_sending is set is dropped, so at most one of this panel's keys is waiting at a
    // time.
    if (m_sending)
        return;
    // Exit is not sent at once; it is confirmed through the alert first.
    if (key.playControlType() == LMQRemoteKeyStop) {
        askExit();
        return;
    }
    m_sending = true;
    send(key.remoteKey());
}

void LMQDetailKeyPanel::askExit()
{
    auto alert = ui::AlertView::create("提示", "你需要退出？", "取消", { "退出" },
        core::weakCall(weakSelf(this), [](LMQDetailKeyPanel& self, ui::AlertView&, int index) {
            // Only index 1, the confirming button, acts; cancel leaves all state unchanged. A
            // confirmed exit sets m_exiting and m_sending before sending LMQRemoteKeyExit.
            if (index != 1)
                return;
            self.m_exiting = true;
            self.m_sending = true;
            self.send(LMQRemoteKeyExit);
        }));
    alert->show();
}

void LMQDetailKeyPanel::send(LMQRemoteKey key)
{
    auto remote = LMQRemoteManager::sharedInstance();
    // The panel makes itself the manager's delegate on each send, so the answer to this key comes
    // to remoteKeyResult.
    remote->setRemoteManagerDelegate(weakSelf(this));
    if (!remote->sendRemoteKey(key, LMQKeySourceDetail)) {
        // The key on its way is another screen's and reports there: this
        // panel waits for nothing and takes the next tap.
        SK_LOG_INFO("key %d refused: another key is in flight", static_cast<int>(key));
        // A refused exit is no longer on its way, so m_exiting drops together with m_sending.
        if (key == LMQRemoteKeyExit)
            m_exiting = false;
        m_sending = false;
    }
}

// Whatever the outcome, m_sending is cleared at the end so the next tap goes through, and a failed
// exit also clears m_exiting.
void LMQDetailKeyPanel::remoteKeyResult(LMQRemoteKey key, bool SuccF)
{
    if (SuccF) {
        switch (key) {
        case LMQRemoteKeyPlay:
            setPlaying(true);
            break;
        case LMQRemoteKeyPause:
            setPlaying(false);
            break;
        case LMQRemoteKeyMute:
            // The image is chosen from m_muted before it flips: going from unmuted to muted picks
            // the stop image.
            m_muteKey->setImage(ui::Image::named(m_muted ? "tv_control2/button_voice.png" : "tv_control2/button_voice_stop.png"));
            m_muted = !m_muted;
            break;
        case LMQRemoteKeyExit:
            // exited is raised only for an exit this panel confirmed; any other exit answer
            // changes nothing.
            if (m_exiting) {
                m_exiting = false;
                core::raise(m_events.exited);
            }
            break;
        default:
            break;
        }
    } else if (key == LMQRemoteKeyExit) {
        m_exiting = false;
    }
    m_sending = false;
}
