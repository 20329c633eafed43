#include "view/LMQColumnView.h"

std::shared_ptr<LMQColumnView> LMQColumnView::create(const ui::Rect& frame)
{
    return adopt(new LMQColumnView(frame));
}

LMQColumnView::LMQColumnView(const ui::Rect& frame)
    : UIColumnView(frame)
{
}

std::shared_ptr<ui::View> LMQColumnView::hitTest(ui::Point point)
{
    return UIColumnView::hitTest(point);
}
