/*
 * A custom button whose hit test returns null wherever the base would return the button itself, so
 * only its subviews catch touches.
 */
#include "view/LMQHittestButton.h"

std::shared_ptr<LMQHittestButton> LMQHittestButton::create(const ui::Rect& frame)
{
    return adopt(new LMQHittestButton(frame));
}

LMQHittestButton::LMQHittestButton(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
}

std::shared_ptr<ui::View> LMQHittestButton::hitTest(ui::Point point)
{
    auto hit = ui::Button::hitTest(point);
    return hit.get() == this ? nullptr : hit;
}
