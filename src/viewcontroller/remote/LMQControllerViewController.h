#pragma once

#include "manager/LMQRemoteManagerDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>

namespace ui {
class Button;
class View;
}
class LMQControlButton;

// The remote control, "遥控器": ten keys (the arrows and OK, backward and
// forward, home, mute and back) sent to the linked box through
// LMQRemoteManager, one key at a time: a tap while a key is on its way is
// ignored. Without a linked box a tap offers the box list instead.
// The mute key shows sound on until a MUTE key succeeds, then alternates.
// Each key's identifier is "key." and the text of its code ("key.OK",
// "key.MUTE"); the grey body under the title bar is "body".
class LMQControllerViewController : public SPViewController, public LMQRemoteManagerDelegate {
public:
    static std::shared_ptr<LMQControllerViewController> create();

    void viewDidLoad() override;

    // The one tap handler of every key.
    void controlAction(LMQControlButton& sender);
    void remoteKeyResult(LMQRemoteKey key, bool SuccF) override;
    void BackAction(ui::Button& sender);

    // A key has been sent and its result has not arrived.
    bool sendKeyF() const { return m_sendKeyF; }

protected:
    LMQControllerViewController() = default;

private:
    std::shared_ptr<LMQControlButton> addKey(LMQRemoteKey key, const char* image, double x, double y);
    void offerBoxList();

    bool m_sendKeyF { false };
    std::shared_ptr<ui::View> m_bodyView;
    std::shared_ptr<LMQControlButton> m_muteBtn;
};
