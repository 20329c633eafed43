#pragma once

#include "view/UIColumnView.h"

// The photo browser's pager: a column view that answers hit tests as any
// scroll view does.
class LMQColumnView : public UIColumnView {
public:
    static std::shared_ptr<LMQColumnView> create(const ui::Rect& frame = {});

    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

protected:
    explicit LMQColumnView(const ui::Rect& frame = {});
};
