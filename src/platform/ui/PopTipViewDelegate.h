#pragma once

namespace ui {

class PopTipView;

// Told when a bubble goes away by a tap or by its own timer (not when code
// dismisses it).
class PopTipViewDelegate {
public:
    virtual ~PopTipViewDelegate() = default;
    virtual void popTipViewWasDismissedByUser(PopTipView& popTipView) = 0;
};

} // namespace ui
