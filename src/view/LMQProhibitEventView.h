#pragma once

#include "platform/ui/View.h"

#include <memory>

// A cover that takes every touch over its area, so nothing under it gets one
// (while user interaction is on).
class LMQProhibitEventView : public ui::View {
public:
    static std::shared_ptr<LMQProhibitEventView> create(const ui::Rect& frame = {});

    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

protected:
    explicit LMQProhibitEventView(const ui::Rect& frame = {});
};
