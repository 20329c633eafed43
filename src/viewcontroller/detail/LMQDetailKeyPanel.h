#pragma once

#include "manager/LMQRemoteManagerDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
}
class LMQControlButton;

// The key panel of the programme detail, opened once the TV plays a title:
// a line saying what plays ("keyStatus"), then the keys back, play/pause,
// forward, volume down, mute, volume up and exit ("keyBackward",
// "keyPlay", "keyForward", "keyVolumeDown", "keyMute", "keyVolumeUp",
// "keyExit"). Keys go through LMQRemoteManager one at a time: a tap while a
// key of this panel is on its way is ignored, a key refused for another
// screen's leaves the panel ready. Exit asks first; once the box has it, the
// screen is told (Events::exited) and closes the panel. Lengths are design
// points scaled by designScale().
class LMQDetailKeyPanel : public ui::View, public LMQRemoteManagerDelegate {
public:
    // What the screen hears of the panel.
    struct Events {
        // The box took the confirmed exit key.
        std::function<void()> exited;
    };

    static std::shared_ptr<LMQDetailKeyPanel> create(const ui::Rect& frame, Events events);

    // What the TV plays.
    void setStatus(const std::string& text);
    // The TV started playing: the play key turns into pause.
    void showPlaying();

    // A key of this panel is on its way.
    bool isSending() const { return m_sending; }
    // The exit key is asked for or on its way.
    bool isExiting() const { return m_exiting; }
    bool isPlaying() const { return m_playing; }
    bool isMuted() const { return m_muted; }

    void remoteKeyResult(LMQRemoteKey key, bool SuccF) override;

protected:
    LMQDetailKeyPanel(const ui::Rect& frame, Events events);
    void didCreate() override;

private:
    void keyTapped(LMQControlButton& key);
    void askExit();
    void send(LMQRemoteKey key);
    void setPlaying(bool playing);

    std::shared_ptr<ui::Label> m_status;
    std::shared_ptr<LMQControlButton> m_playKey;
    std::shared_ptr<LMQControlButton> m_muteKey;
    Events m_events;
    bool m_playing { false };
    bool m_muted { false };
    bool m_sending { false };
    bool m_exiting { false };
};
