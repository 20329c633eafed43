#pragma once

#include "platform/ui/Button.h"

#include <memory>

// A button whose own area lets touches through to what lies below; touches
// on its subviews still go to those subviews.
class LMQHittestButton : public ui::Button {
public:
    static std::shared_ptr<LMQHittestButton> create(const ui::Rect& frame = {});

    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

protected:
    explicit LMQHittestButton(const ui::Rect& frame = {});
};
