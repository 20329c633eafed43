#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <memory>

namespace ui {

class ScrollView;

// The drag of a scroll view (attached by the scroll view itself). On top of a
// pan it
//  - starts only where the scroll view can take the drag (axis, nesting,
//    touchesShouldCancelInContentView), failing otherwise so that an
//    enclosing scroll view may take it;
//  - holds the touch back from the content for ScrollView::kContentTouchDelay
//    (delaysContentTouches), and asks touchesShouldBegin before the content
//    gets it;
//  - reports finger down and up to the scroll view (tracking, stopping a
//    running deceleration);
//  - answers a zero velocity when the finger rested before lifting.
class ScrollViewPanGestureRecognizer : public PanGestureRecognizer {
public:
    // A finger that rests this long before lifting throws nothing.
    static constexpr double kRestTime = 0.1;

    static std::shared_ptr<ScrollViewPanGestureRecognizer> create();

    // Finger velocity in `view`'s coordinates (null: the window), points per second.
    Point releaseVelocityInView(const View* view) const;

    bool isHoldingTouches() const override { return m_holding; }
    bool shouldDeliverTouchesToView(View& view, const Touches& touches, const Event& event) override;
    void reset() override;

protected:
    ScrollViewPanGestureRecognizer() = default;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    std::shared_ptr<ScrollView> scrollView() const;
    void stopHolding();
    void failDrag();
    void fingerUp(bool cancelled);
    bool contentHasTouch() const;
    bool innerScrollViewDragging(const ScrollView& scroll) const;

    bool m_fingerDown { false };
    bool m_holding { false };
    bool m_stoppedMotion { false };
    Point m_startInWindow;
    double m_lastMoveTime { 0 };
    double m_endTime { 0 };
    Touch m_firstTouch;
    core::DelayedCall m_holdTimer;
};

} // namespace ui
