#pragma once

#include "manager/LMQRemoteKey.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <memory>

// A button that carries a remote key: the screen makes it with its key and
// reads the key in its one tap handler.
class LMQControlButton : public ui::Button {
public:
    static std::shared_ptr<LMQControlButton> create(const ui::Rect& frame, LMQRemoteKey key);

    // An LMQRemoteKey code. The setter is for a key that changes while the
    // button shows, as a play button that turns into pause.
    std::int32_t playControlType() const { return m_playControlType; }
    void setPlayControlType(std::int32_t key) { m_playControlType = key; }
    LMQRemoteKey remoteKey() const { return static_cast<LMQRemoteKey>(m_playControlType); }

protected:
    LMQControlButton(const ui::Rect& frame, LMQRemoteKey key);

private:
    std::int32_t m_playControlType;
};
