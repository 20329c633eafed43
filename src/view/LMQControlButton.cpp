#include "view/LMQControlButton.h"

std::shared_ptr<LMQControlButton> LMQControlButton::create(const ui::Rect& frame)
{
    return adopt(new LMQControlButton(frame));
}

LMQControlButton::LMQControlButton(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
}
