#pragma once

#include "manager/LMQRemoteKey.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <memory>

// A button that carries a remote key: the screen sets the code when it
// builds its key buttons and reads it in its one tap handler (and may change
// it later, as a play button that turns into pause).
class LMQControlButton : public ui::Button {
public:
    static std::shared_ptr<LMQControlButton> create(const ui::Rect& frame = {});

    // An LMQRemoteKey code; 0 when the button is made.
    std::int32_t playControlType() const { return m_playControlType; }
    void setPlayControlType(std::int32_t key) { m_playControlType = key; }
    LMQRemoteKey remoteKey() const { return static_cast<LMQRemoteKey>(m_playControlType); }

protected:
    explicit LMQControlButton(const ui::Rect& frame);

private:
    std::int32_t m_playControlType { 0 };
};
