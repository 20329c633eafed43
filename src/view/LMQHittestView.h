#pragma once

#include "platform/ui/View.h"

#include <memory>

// A view whose own area lets touches through to what lies below; touches on
// its subviews still go to those subviews.
class LMQHittestView : public ui::View {
public:
    static std::shared_ptr<LMQHittestView> create(const ui::Rect& frame = {});

    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

protected:
    explicit LMQHittestView(const ui::Rect& frame = {});
};
