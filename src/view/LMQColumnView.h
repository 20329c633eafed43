#pragma once

#include "view/UIColumnView.h"

// The photo browser's pager: a column view that answers hit tests as any
// scroll view does.
class LMQColumnView : public UIColumnView {
public:
    static std::shared_ptr<LMQColumnView> create(const ui::Rect& frame,
        std::weak_ptr<UIColumnViewDataSource> dataSource, std::weak_ptr<UIColumnViewDelegate> delegate);

    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

protected:
    using UIColumnView::UIColumnView;
};
