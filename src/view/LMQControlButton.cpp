/*
 * Builds a custom-type button and stores its remote key as the code that playControlType and
 * remoteKey later read back.
 */
#include "view/LMQControlButton.h"

std::shared_ptr<LMQControlButton> LMQControlButton::create(const ui::Rect& frame, LMQRemoteKey key)
{
    return adopt(new LMQControlButton(frame, key));
}

LMQControlButton::LMQControlButton(const ui::Rect& frame, LMQRemoteKey key)
    : ui::Button(ui::ButtonType::Custom, frame)
    , m_playControlType(key)
{
}
