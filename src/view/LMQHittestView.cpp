/*
 * A plain view whose hit test returns null wherever the base would return the view itself, so only
 * subviews catch touches.
 */
#include "view/LMQHittestView.h"

std::shared_ptr<LMQHittestView> LMQHittestView::create(const ui::Rect& frame)
{
    return adopt(new LMQHittestView(frame));
}

LMQHittestView::LMQHittestView(const ui::Rect& frame)
    : ui::View(frame)
{
}

std::shared_ptr<ui::View> LMQHittestView::hitTest(ui::Point point)
{
    auto hit = ui::View::hitTest(point);
    return hit.get() == this ? nullptr : hit;
}
