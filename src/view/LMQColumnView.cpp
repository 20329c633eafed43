/*
 * Creates the photo browser's pager through adopt, and answers each hit test exactly as
 * UIColumnView's own hit test does.
 */
#include "view/LMQColumnView.h"

std::shared_ptr<LMQColumnView> LMQColumnView::create(const ui::Rect& frame,
    std::weak_ptr<UIColumnViewDataSource> dataSource, std::weak_ptr<UIColumnViewDelegate> delegate)
{
    return adopt(new LMQColumnView(frame, std::move(dataSource), std::move(delegate)));
}

std::shared_ptr<ui::View> LMQColumnView::hitTest(ui::Point point)
{
    return UIColumnView::hitTest(point);
}
