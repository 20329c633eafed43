/*
 * Adds a scroll view's rules for taking a drag on top of a plain pan. touchesBegan records the
 * first touch and reports finger-down to the scroll view. If the scroll view delays content
 * touches, it also starts a timer that holds the touch back from the content. Once a move passes
 * kMinimumMovement, touchesMoved either fails the drag or takes the touch and drops the hold.
 * Ending, cancelling, failing and reset report finger-up through fingerUp, which m_fingerDown
 * limits to once per finger-down. Every path that ends the hold cancels m_holdTimer and clears
 * m_holding.
 */
#include "platform/ui/ScrollViewPanGestureRecognizer.h"

#include "platform/core/RunThenOnMain.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace ui {

std::shared_ptr<ScrollViewPanGestureRecognizer> ScrollViewPanGestureRecognizer::create()
{
    return adopt(new ScrollViewPanGestureRecognizer());
}

std::shared_ptr<ScrollView> ScrollViewPanGestureRecognizer::scrollView() const
{
    return std::dynamic_pointer_cast<ScrollView>(view());
}

Point ScrollViewPanGestureRecognizer::releaseVelocityInView(const View* in) const
{
    // A finger that rested before lifting throws nothing. For example, a last move at 2.00 s and
    // an end at 2.15 s gives 0.15 > 0.1, so the velocity is zero.
    if (m_endTime - m_lastMoveTime > kRestTime)
        return {};
    return velocityInView(in);
}

bool ScrollViewPanGestureRecognizer::shouldDeliverTouchesToView(View& target, const Touches& touches, const Event& event)
{
    // A touch that only stopped moving content is not a touch on the content.
    if (m_stoppedMotion)
        return false;
    auto scroll = scrollView();
    // With no scroll view every touch is delivered; otherwise the scroll view's touchesShouldBegin
    // decides.
    return !scroll || scroll->touchesShouldBegin(touches, event, target);
}

void ScrollViewPanGestureRecognizer::reset()
{
    if (m_fingerDown)
        fingerUp(true);
    stopHolding();
    m_stoppedMotion = false;
    m_lastMoveTime = m_endTime = 0;
    PanGestureRecognizer::reset();
}

void ScrollViewPanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event)
{
    PanGestureRecognizer::touchesBegan(touches, event);
    // The base class sees every touch, but only the first finger starts this sequence.
    if (touches.empty() || m_fingerDown)
        return;
    m_fingerDown = true;
    m_firstTouch = touches.front();
    m_startInWindow = m_firstTouch.locationInWindow;
    m_lastMoveTime = m_endTime = event.timestamp;
    auto scroll = scrollView();
    if (!scroll)
        return;
    // The result marks a touch that halted running motion; shouldDeliverTouchesToView then keeps
    // it from the content.
    m_stoppedMotion = scroll->panTouchDown();
    if (!scroll->delaysContentTouches())
        return;
    m_holding = true;
    // When kContentTouchDelay passes without a drag taking the touch, stopHolding lets the window
    // pass the held touches on.
    m_holdTimer = core::postToOwnerAfter(weakSelf(this), ScrollView::kContentTouchDelay,
        [](ScrollViewPanGestureRecognizer& self) {
            if (self.m_holding)
                self.stopHolding();
        });
}

void ScrollViewPanGestureRecognizer::touchesMoved(const Touches& touches, const Event& event)
{
    // The time of the last move feeds the rest test in releaseVelocityInView. It is kept even
    // after the recognizer has left Possible.
    if (!touches.empty())
        m_lastMoveTime = event.timestamp;
    // The decision to take the drag is made only in Possible; after that, moves go straight to the
    // base.
    if (state() != State::Possible || touches.empty()) {
        PanGestureRecognizer::touchesMoved(touches, event);
        return;
    }
    const Point movement = touches.front().locationInWindow - m_startInWindow;
    // Straight-line distance from the first touch: a movement of (3, 4) measures 5.
    if (std::hypot(movement.x, movement.y) >= kMinimumMovement) {
        auto scroll = scrollView();
        if (!scroll || innerScrollViewDragging(*scroll) || !scroll->canBeginDrag(movement)) {
            failDrag();
            return;
        }
        // If the content already has the touch, it keeps it unless
        // touchesShouldCancelInContentView agrees to give it up.
        if (contentHasTouch()) {
            auto content = m_firstTouch.view.lock();
            if (content && !scroll->touchesShouldCancelInContentView(*content)) {
                failDrag();
                return;
            }
        }
        // The drag takes the touch: the content never gets what was held.
        m_holding = false;
        m_holdTimer.cancel();
    }
    PanGestureRecognizer::touchesMoved(touches, event);
}

void ScrollViewPanGestureRecognizer::touchesEnded(const Touches& touches, const Event& event)
{
    // The end time is recorded before the base runs, so anything the base's end triggers reads the
    // new time in releaseVelocityInView.
    m_endTime = event.timestamp;
    m_holdTimer.cancel();
    m_holding = false;
    fingerUp(false);
    PanGestureRecognizer::touchesEnded(touches, event);
}

void ScrollViewPanGestureRecognizer::touchesCancelled(const Touches& touches, const Event& event)
{
    m_endTime = event.timestamp;
    m_holdTimer.cancel();
    m_holding = false;
    fingerUp(true);
    PanGestureRecognizer::touchesCancelled(touches, event);
}

void ScrollViewPanGestureRecognizer::stopHolding()
{
    m_holdTimer.cancel();
    // The timer is cancelled even when nothing is held; the window is told only when a hold was
    // actually running.
    if (!m_holding)
        return;
    m_holding = false;
    // Outside a delivery the window has to be told that the hold is over.
    if (auto window = m_firstTouch.window.lock())
        window->releaseHeldTouches();
}

void ScrollViewPanGestureRecognizer::failDrag()
{
    // No more phases reach a failed recognizer, so the finger counts as up.
    fingerUp(false);
    m_holdTimer.cancel();
    m_holding = false;
    setState(State::Failed);
}

void ScrollViewPanGestureRecognizer::fingerUp(bool cancelled)
{
    if (!m_fingerDown)
        return;
    m_fingerDown = false;
    if (auto scroll = scrollView())
        scroll->panTouchUp(cancelled);
}

bool ScrollViewPanGestureRecognizer::innerScrollViewDragging(const ScrollView& scroll) const
{
    // Of nested scroll views the innermost one that drags keeps the touch;
    // its recognizer saw this move first.
    auto hit = m_firstTouch.view.lock();
    // Walks up from the hit view to this scroll view, not including it.
    for (const View* v = hit.get(); v && v != &scroll; v = v->superviewPointer()) {
        const auto* inner = dynamic_cast<const ScrollView*>(v);
        if (inner && inner->isDragging())
            return true;
    }
    return false;
}

bool ScrollViewPanGestureRecognizer::contentHasTouch() const
{
    auto window = m_firstTouch.window.lock();
    return window && window->touchesReachedHitView();
}

} // namespace ui
