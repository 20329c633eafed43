#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class ScrollViewPanGestureRecognizer;

// A view whose content is larger than itself and moves under the finger. The
// content offset is the origin of the bounds; the content is laid out in
// content coordinates by the subviews (or a subclass: tables, collections).
//
// Touches: a drag of kMinimumMovement points along an axis the view can
// scroll starts dragging (scrollEnabled, content larger than the view on that
// axis, or alwaysBounce on that axis with bounces). A view that scrolls on one
// axis only ignores drags that go mostly along the other one, so that a
// sideways strip inside a vertical list leaves vertical drags to the list;
// of nested scroll views the innermost one that can take a drag takes it.
// With delaysContentTouches, a touch reaches the content only when it has
// stayed put for kContentTouchDelay seconds or has ended without becoming a
// drag; touchesShouldBegin is asked first. When a drag starts over content
// that already has the touch, touchesShouldCancelInContentView decides
// whether the content loses it (true) or the drag does not happen (false).
//
// Movement after the finger lifts is simulated in steps, one each frame of
// the display (DisplayLink; kStepInterval on the clock without one): momentum that slows by
// decelerationRate per millisecond, a spring back to the edge after a pull
// past it (bounces), a snap to a page boundary (pagingEnabled) or to the
// target the delegate chose in scrollViewWillEndDragging. Every step sets the
// offset, tells the delegate (scrollViewDidScroll) and runs a layout pass of
// this view, so subclasses place their content in layoutSubviews.
class ScrollView : public View {
public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    static constexpr double kContentTouchDelay = 0.15;
    static constexpr double kStepInterval = DisplayLink::kFrameInterval;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kMinimumMovement = 10;

    static std::shared_ptr<ScrollView> create(const Rect& frame = {});

    // Content.
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Without animation the offset is set at once (a running deceleration or
    // animation stops, silently) and the delegate hears scrollViewDidScroll;
    // the layout pass follows on the next turn as for any setNeedsLayout.
    // Animated: kAnimationDuration seconds of steps, then
    // scrollViewDidEndScrollingAnimation. The offset is not limited to the
    // scrollable range.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset) { m_contentInset = inset; }
    // The range the offset rests in: from (-left inset, -top inset) to the
    // content's far edge plus the insets less the bounds (never below the start).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least needed to show `rect` (content coordinates), within the range.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // Content at rest past an edge (an inset taken away) goes back inside
    // as a bounce does, following the edge while it moves: content or an
    // inset added meanwhile that takes the edge past the content stops it
    // where it is. Content inside the edges stays.
    void bounceBackInside();

    // Behaviour.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    // Fraction of the velocity kept per millisecond of momentum.
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate);
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool can) { m_canCancelContentTouches = can; }

    // State: tracking while a finger is down on the view; dragging once it has
    // moved the content (until it lifts); decelerating while the content moves
    // on by itself after a drag.
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerating; }
    bool isScrollAnimating() const { return m_motion == Motion::Animating; }
    // Whether the view can take a drag along that axis now.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // The delegate (weak). Observers (weak) hear the same calls after the
    // delegate: things attached to the view that follow its scrolling, such
    // as a refresh header. Observers also hear scrollViewDidScroll when the
    // content size changes.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer);
    void removeScrollObserver(const ScrollViewDelegate* observer);

    // Overrides. touchesShouldBegin: asked before a touch reaches `view` of
    // the content; false keeps the whole touch from it. The default answers
    // true. touchesShouldCancelInContentView: asked when a drag starts over
    // content that has the touch; the default answers true unless `view` is a
    // Control (a slider keeps its thumb), and false when
    // canCancelContentTouches is off.
    virtual bool touchesShouldBegin(const Touches& touches, const Event& event, View& view);
    virtual bool touchesShouldCancelInContentView(View& view);

    std::shared_ptr<ScrollViewPanGestureRecognizer> panGestureRecognizer();

    // The indicators show while the content moves, on the axes that scroll.
    bool isShowingHorizontalScrollIndicator() const;
    bool isShowingVerticalScrollIndicator() const;

    void layoutSubviews() override;

    // Called by the pan recognizer.
    // Answers whether the touch stopped content that was moving.
    bool panTouchDown();
    void panTouchUp(bool cancelled);
    void panBegan();
    void panChanged();
    void panEnded(Point fingerVelocity, bool cancelled);
    // Whether a drag moving by `movement` (window points) may start here now.
    bool canBeginDrag(Point movement) const;

protected:
    explicit ScrollView(const Rect& frame = {});
    void didCreate() override;

private:
    enum class Motion { None, Decelerating, Animating };
    struct Axis {
        enum class Kind { Idle, Momentum, Spring };
        Kind kind { Kind::Idle };
        double start { 0 };
        double velocity { 0 };
        double target { 0 };
        double startTime { 0 };
        double omega { 16 }; // the spring's stiffness (per second)
        int edge { 0 }; // a spring back to the low (-1) or high (+1) edge, wherever it is
    };

    void setOffsetStep(Point offset);
    void notify(void (*call)(ScrollViewDelegate&, ScrollView&));
    Point clampedOffset(Point offset) const;
    Point rubberBandOffset(Point offset) const;
    Point pagingTarget(Point offset, Point velocity) const;
    void stopMotion();
    Axis planAxis(double position, double velocity, double target, double minimum, double maximum, bool useTarget,
                  double t) const;
    // Moves the content at rest to `target` (useTarget) or back inside the edges.
    void settle(Point target, bool useTarget);
    void scheduleStep();
    void step();
    bool stepAxis(Axis& axis, double now, double& position, double minimum, double maximum);
    void finishMotion();
    void updateIndicators();
    bool showsIndicators() const;

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled { true };
    bool m_pagingEnabled { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_showsHorizontalIndicator { true };
    bool m_showsVerticalIndicator { true };
    double m_decelerationRate { kDecelerationRateNormal };
    bool m_delaysContentTouches { true };
    bool m_canCancelContentTouches { true };

    bool m_tracking { false };
    bool m_dragging { false };
    bool m_touchStoppedMotion { false };
    Point m_dragStartOffset;
    Motion m_motion { Motion::None };
    Axis m_axisX;
    Axis m_axisY;
    Point m_animationStart;
    Point m_animationTarget;
    double m_animationStartTime { 0 };
    core::DelayedCall m_stepCall;

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::vector<std::weak_ptr<ScrollViewDelegate>> m_observers;
    std::shared_ptr<ScrollViewPanGestureRecognizer> m_pan;
    std::shared_ptr<View> m_horizontalIndicator;
    std::shared_ptr<View> m_verticalIndicator;
};

} // namespace ui
