/*
 * Creates the cover view, whose hit test returns whatever ui::View's own returns, the view itself
 * included, so touches stop there.
 */
#include "view/LMQProhibitEventView.h"

std::shared_ptr<LMQProhibitEventView> LMQProhibitEventView::create(const ui::Rect& frame)
{
    return adopt(new LMQProhibitEventView(frame));
}

LMQProhibitEventView::LMQProhibitEventView(const ui::Rect& frame)
    : ui::View(frame)
{
}

std::shared_ptr<ui::View> LMQProhibitEventView::hitTest(ui::Point point)
{
    return ui::View::hitTest(point);
}
