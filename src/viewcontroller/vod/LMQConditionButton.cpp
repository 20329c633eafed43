#include "viewcontroller/vod/LMQConditionButton.h"

std::shared_ptr<LMQConditionButton> LMQConditionButton::create(const ui::Rect& frame)
{
    return adopt(new LMQConditionButton(frame));
}

LMQConditionButton::LMQConditionButton(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
}
