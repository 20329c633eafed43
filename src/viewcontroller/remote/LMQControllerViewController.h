#pragma once

#include "manager/LMQRemoteManagerDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class View;
}
class LMQControlButton;
class LMQTitleBar;

// The remote control, "遥控器": ten keys (the arrows and OK, backward and
// forward, home, mute and back) sent to the linked box through
// LMQRemoteManager, one key at a time: a tap while a key is on its way is
// ignored. Without a linked box a tap offers the box list instead.
// The mute key shows sound on until a MUTE key succeeds, then alternates.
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
    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::View>& bodyView() const { return m_bodyView; }
    const std::shared_ptr<LMQControlButton>& muteBtn() const { return m_muteBtn; }
    // Every key, in the order they are laid out.
    const std::vector<std::shared_ptr<LMQControlButton>>& keys() const { return m_keys; }

protected:
    LMQControllerViewController() = default;

private:
    std::shared_ptr<LMQControlButton> addKey(LMQRemoteKey key, const char* image, double x, double y);
    void offerBoxList();

    bool m_sendKeyF { false };
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::View> m_bodyView;
    std::shared_ptr<LMQControlButton> m_muteBtn;
    std::vector<std::shared_ptr<LMQControlButton>> m_keys;
};
