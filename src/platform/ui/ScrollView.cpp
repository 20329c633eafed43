/*
 * Scrolls content by moving the bounds origin: a pan recognizer drives it during a drag, and
 * per-frame steps drive it afterwards. The pan callbacks follow the finger, rubber-banding past
 * the edges. On release, panEnded plans each axis as idle, momentum or spring and hands off to
 * step, which DisplayLink calls once per frame until every axis rests. m_motion is the shared
 * state: stopMotion clears it and cancels the pending step, and each loop rechecks it after
 * delegate calls because a callback may stop or replace the movement. Each offset change notifies
 * the delegate, then the observers, and refreshes the indicators.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/Clock.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollViewPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Tolerance for comparing extents, page positions and ranges, so floating-point noise does not add
// a page or make an axis scrollable.
constexpr double kEpsilon = 1e-6;
// Momentum below this (points per second) stops.
constexpr double kMinimumVelocity = 10;
// A released page snaps forward or back once the finger moved this fast.
constexpr double kPagingVelocity = 200;
// The spring onto a page, a chosen target or back to an edge: a page comes to rest
// within about 0.35 s of the release (a tap soon after a swipe finds it
// still), and the spring starts no faster than it can go without passing the
// target, so a hard throw lands on the page instead of overshooting it.
constexpr double kTargetOmega = 24;
// A spring stops only when it is within this many points of its target and slower than
// kRestVelocity points per second; it then snaps exactly onto the target.
constexpr double kRestDistance = 0.5;
constexpr double kRestVelocity = 20;
// Indicator bar thickness, its distance from the view's edges, and the shortest it may shrink to,
// all in points.
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorInset = 2;
constexpr double kIndicatorMinimumLength = 7;

// How far content pulled past an edge by `excess` points shows: less and less
// as the pull grows, never more than the view's size.
double rubberBand(double excess, double dimension)
{
    if (dimension <= 0)
        return 0;
    const double sign = excess < 0 ? -1 : 1;
    const double x = std::fabs(excess);
    // Worked example: a view 568 tall pulled 100 past the edge shows 1 - 1/(100*0.55/568 + 1) ≈
    // 0.088 of 568, about 50 points; as the pull grows, the result approaches but never reaches
    // the dimension.
    return sign * (1 - 1 / (x * 0.55 / dimension + 1)) * dimension;
}

double easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Cubic ease that is symmetric about the middle, for example 0.25 gives 0.0625 and 0.75 gives
    // 0.9375; inputs outside 0 to 1 are clamped first.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

} // namespace

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame)
{
    return adopt(new ScrollView(frame));
}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
{
    // Clipping hides the content that lies outside the bounds, which is the visible window onto
    // it.
    setClipsToBounds(true);
}

// ---- Content ------------------------------------------------------------------

void ScrollView::setContentSize(Size size)
{
    // Negative sizes are stored as zero, and an unchanged size returns without notifying anyone.
    const Size sized { std::max(0.0, size.width), std::max(0.0, size.height) };
    if (sized == m_contentSize)
        return;
    m_contentSize = sized;
    // What follows the content (a load-more footer) moves with its end.
    const std::shared_ptr<View> keep = weak_from_this().expired() ? nullptr : sharedView();
    // Iterates over a copy, because an observer may add or remove observers while being called.
    const auto observers = m_observers;
    for (const auto& weak : observers) {
        if (auto o = weak.lock())
            o->scrollViewDidScroll(*this);
    }
}

Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    const Point min = minimumContentOffset();
    const Size size = bounds().size;
    // Example: content height 1000, bottom inset 50 and bounds height 568 give 482; content of
    // height 300 would give -268, which is raised to the minimum (minus the top inset).
    return { std::max(min.x, m_contentSize.width + m_contentInset.right - size.width),
             std::max(min.y, m_contentSize.height + m_contentInset.bottom - size.height) };
}

Point ScrollView::clampedOffset(Point offset) const
{
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return { std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) };
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // Any running momentum, spring or animation stops first, so a pending step cannot overwrite
    // the new offset. This holds even when the offset is unchanged and the method returns early.
    stopMotion();
    if (!animated) {
        if (offset == contentOffset())
            return;
        Rect b = bounds();
        b.origin = offset;
        setBounds(b);
        setNeedsLayout();
        notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewDidScroll(s); });
        return;
    }
    if (offset == contentOffset())
        return;
    m_motion = Motion::Animating;
    // The animation interpolates from here in step; it starts from the current offset even if that
    // lies outside the range.
    m_animationStart = contentOffset();
    m_animationTarget = offset;
    m_animationStartTime = core::Clock::sharedInstance()->now();
    scheduleStep();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    const Rect visible = bounds();
    Point target = visible.origin;
    // Example: visible y from 0 to 568 and rect y from 600 to 650 give target 650 - 568 = 82. If
    // the rect is taller than the view, the following check moves the target back so the rect's
    // start wins.
    if (rect.maxX() > visible.maxX())
        target.x = rect.maxX() - visible.width();
    if (rect.minX() < target.x)
        target.x = rect.minX();
    if (rect.maxY() > visible.maxY())
        target.y = rect.maxY() - visible.height();
    if (rect.minY() < target.y)
        target.y = rect.minY();
    // The target is kept within the resting range, so a rect near the content's end scrolls only
    // as far as the range allows.
    target = clampedOffset(target);
    if (target != visible.origin)
        setContentOffset(target, animated);
}

// ---- Behaviour ----------------------------------------------------------------

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    if (m_pan)
        m_pan->setEnabled(enabled);
}

void ScrollView::setDecelerationRate(double rate)
{
    // Outside (0, 1) the momentum would never end or never start.
    m_decelerationRate = std::clamp(rate, 0.5, 0.9999);
}

bool ScrollView::canScrollHorizontally() const
{
    if (!m_scrollEnabled)
        return false;
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    // An axis without enough content can still take a drag when alwaysBounce is set, but only
    // together with bounces.
    return max.x - min.x > kEpsilon || (m_bounces && m_alwaysBounceHorizontal);
}

bool ScrollView::canScrollVertically() const
{
    if (!m_scrollEnabled)
        return false;
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return max.y - min.y > kEpsilon || (m_bounces && m_alwaysBounceVertical);
}

void ScrollView::addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer)
{
    // An expired observer is not added, and an observer that is already present (compared by
    // object) is not added twice.
    auto added = observer.lock();
    if (!added)
        return;
    for (const auto& existing : m_observers) {
        if (existing.lock() == added)
            return;
    }
    m_observers.push_back(std::move(observer));
}

void ScrollView::removeScrollObserver(const ScrollViewDelegate* observer)
{
    // Expired entries are pruned here as well as the one asked for.
    std::erase_if(m_observers, [&](const auto& weak) {
        auto o = weak.lock();
        return !o || o.get() == observer;
    });
}

void ScrollView::notify(void (*call)(ScrollViewDelegate&, ScrollView&))
{
    // Everything stays alive for the call, whatever the callee does.
    const std::shared_ptr<View> keep = sharedView();
    // The delegate is always called before the observers, which are iterated over a copy so that
    // callees may change the list.
    if (auto d = delegate())
        call(*d, *this);
    const auto observers = m_observers;
    for (const auto& weak : observers) {
        if (auto o = weak.lock())
            call(*o, *this);
    }
}

// ---- Touches ------------------------------------------------------------------

bool ScrollView::touchesShouldBegin(const Touches&, const Event&, View&)
{
    return true;
}

bool ScrollView::touchesShouldCancelInContentView(View& view)
{
    if (!m_canCancelContentTouches)
        return false;
    // Touches in Control views are kept, and any other content view loses its touch to the drag.
    return dynamic_cast<Control*>(&view) == nullptr;
}

void ScrollView::didCreate()
{
    View::didCreate();
    m_pan = ScrollViewPanGestureRecognizer::create();
    m_pan->addAction(core::weakCall(weakSelf(this), [](ScrollView& self, GestureRecognizer& recognizer) {
        auto& pan = static_cast<ScrollViewPanGestureRecognizer&>(recognizer);
        // Translation and velocity are measured in the superview, because the view's own
        // coordinates shift with the offset during the drag.
        const View* frameOfReference = self.superviewPointer();
        switch (recognizer.state()) {
        case GestureRecognizer::State::Began:
            self.panBegan();
            break;
        case GestureRecognizer::State::Changed:
            self.panChanged();
            break;
        case GestureRecognizer::State::Ended:
            self.panEnded(pan.releaseVelocityInView(frameOfReference), false);
            break;
        case GestureRecognizer::State::Cancelled:
            // A cancelled pan still ends the drag, with zero velocity, so the content only settles
            // back inside the edges or onto a page.
            self.panEnded({}, true);
            break;
        default:
            break;
        }
    }));
    // The recognizer created here starts with the current scrollEnabled value, which
    // setScrollEnabled keeps in step afterwards.
    m_pan->setEnabled(m_scrollEnabled);
    addGestureRecognizer(m_pan);
}

std::shared_ptr<ScrollViewPanGestureRecognizer> ScrollView::panGestureRecognizer()
{
    return m_pan;
}

bool ScrollView::canBeginDrag(Point movement) const
{
    const bool horizontal = canScrollHorizontally();
    const bool vertical = canScrollVertically();
    if (!horizontal && !vertical)
        return false;
    // Only a one-axis view filters by direction. Example: a vertical-only view given movement (12,
    // 5) has along 5 < across 12 and refuses; a tie is accepted.
    if (horizontal != vertical) {
        const double along = horizontal ? std::fabs(movement.x) : std::fabs(movement.y);
        const double across = horizontal ? std::fabs(movement.y) : std::fabs(movement.x);
        if (along < across)
            return false;
    }
    return true;
}

bool ScrollView::panTouchDown()
{
    m_tracking = true;
    // Remembered for panTouchUp, which decides whether the stopped content must finish going
    // somewhere.
    m_touchStoppedMotion = m_motion != Motion::None;
    if (!m_touchStoppedMotion)
        return false;
    stopMotion();
    // With the motion stopped and no drag yet, this hides the indicators.
    updateIndicators();
    return true;
}

void ScrollView::panTouchUp(bool)
{
    m_tracking = false;
    const bool stopped = m_touchStoppedMotion;
    m_touchStoppedMotion = false;
    // When a drag took over, panEnded plans the movement instead.
    if (m_dragging)
        return; // panEnded follows
    // A touch that stopped the content half way lets it go on to where it
    // can rest: back inside the edges, onto a page.
    const Point offset = contentOffset();
    if (stopped && m_pagingEnabled) {
        // Zero velocity means pagingTarget rounds to the nearest page.
        const Point page = pagingTarget(offset, {});
        if (page != offset)
            settle(page, true);
        return;
    }
    if (clampedOffset(offset) != offset)
        settle(offset, false);
}

void ScrollView::bounceBackInside()
{
    // Acts only at rest: a drag or running motion already ends inside the edges on its own.
    if (m_dragging || m_motion != Motion::None)
        return;
    const Point offset = contentOffset();
    if (clampedOffset(offset) != offset)
        settle(offset, false);
}

void ScrollView::panBegan()
{
    stopMotion();
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewWillBeginDragging(s); });
    // Applies at once the translation that accumulated before the recognizer began, so the content
    // does not jump on the next change.
    panChanged();
}

void ScrollView::panChanged()
{
    if (!m_dragging || !m_pan)
        return;
    const Point translation = m_pan->translationInView(superviewPointer());
    // The offset is recomputed from the drag's start each time rather than accumulated, so
    // rounding never drifts.
    Point offset = m_dragStartOffset;
    if (canScrollHorizontally())
        offset.x -= translation.x;
    if (canScrollVertically())
        offset.y -= translation.y;
    setOffsetStep(rubberBandOffset(offset));
}

Point ScrollView::rubberBandOffset(Point offset) const
{
    const Point clamped = clampedOffset(offset);
    if (!m_bounces)
        return clamped;
    const Size size = bounds().size;
    // Only the part beyond the range is damped; the clamped part follows the finger one to one.
    return { clamped.x + rubberBand(offset.x - clamped.x, size.width),
             clamped.y + rubberBand(offset.y - clamped.y, size.height) };
}

void ScrollView::panEnded(Point fingerVelocity, bool cancelled)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const std::shared_ptr<View> keep = sharedView();
    const Point offset = contentOffset();
    // Offset velocity is the opposite of finger velocity, because the content moves with the
    // finger and the offset against it; an axis that cannot scroll gets zero.
    Point velocity { canScrollHorizontally() ? -fingerVelocity.x : 0, canScrollVertically() ? -fingerVelocity.y : 0 };
    if (cancelled)
        velocity = {};

    // Where the content would come to rest by itself.
    const double k = -std::log(m_decelerationRate) * 1000;
    const Point natural = m_pagingEnabled ? pagingTarget(offset, velocity)
                                          : clampedOffset({ offset.x + velocity.x / k, offset.y + velocity.y / k });
    Point target = natural;
    if (auto d = delegate())
        d->scrollViewWillEndDragging(*this, velocity, target);
    const auto observers = m_observers;
    for (const auto& weak : observers) {
        if (auto o = weak.lock())
            o->scrollViewWillEndDragging(*this, velocity, target);
    }
    // A target takes effect only when paging or when a listener changed it; a target left equal to
    // the natural one keeps plain momentum and edge bounces.
    const bool useTarget = m_pagingEnabled || target != natural;
    const double t = core::Clock::sharedInstance()->now();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    Axis x = planAxis(offset.x, velocity.x, target.x, min.x, max.x, useTarget, t);
    Axis y = planAxis(offset.y, velocity.y, target.y, min.y, max.y, useTarget, t);
    // This is decided before didEndDragging, so listeners hear whether movement will follow.
    const bool willDecelerate = x.kind != Axis::Kind::Idle || y.kind != Axis::Kind::Idle;

    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, willDecelerate);
    for (const auto& weak : observers) {
        if (auto o = weak.lock())
            o->scrollViewDidEndDragging(*this, willDecelerate);
    }
    // A callback may have started another movement or drag already.
    if (!willDecelerate || m_motion != Motion::None || m_dragging) {
        updateIndicators();
        return;
    }
    if (const Point moved = contentOffset(); moved != offset) {
        // A callback moved the content: go on from where it is (possibly
        // nowhere, but the deceleration promised still ends).
        const Point low = minimumContentOffset();
        const Point high = maximumContentOffset();
        x = planAxis(moved.x, velocity.x, target.x, low.x, high.x, useTarget, t);
        y = planAxis(moved.y, velocity.y, target.y, low.y, high.y, useTarget, t);
    }
    m_axisX = x;
    m_axisY = y;
    // Axes are stored before the notification, so a willBeginDecelerating listener sees
    // isDecelerating and may stop it.
    m_motion = Motion::Decelerating;
    notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewWillBeginDecelerating(s); });
    // A listener that stopped or replaced the motion keeps its choice and no step is scheduled.
    if (m_motion == Motion::Decelerating)
        scheduleStep();
}

Point ScrollView::pagingTarget(Point offset, Point velocity) const
{
    const Size page = bounds().size;
    auto pageOn = [&](double position, double v, double pageSize, double contentExtent) {
        if (pageSize <= 0)
            return position;
        const double p = position / pageSize;
        // Example: page width 320, offset 400, p 1.25. Slow release rounds to page 1 (320); a
        // velocity above 200 goes to floor(1.25) + 1 = page 2 (640); below -200 goes to page 1. At
        // exactly 320 with a fast forward release, the epsilon still moves one whole page.
        double index = std::round(p);
        if (v > kPagingVelocity)
            index = std::floor(p + kEpsilon) + 1;
        else if (v < -kPagingVelocity)
            index = std::ceil(p - kEpsilon) - 1;
        // Example: content width 1000 over pages of 320 makes 4 pages, so the index stays within 0
        // to 3; 960 then is limited by clampedOffset to the maximum offset 680.
        const double pages = std::max(1.0, std::ceil(contentExtent / pageSize - kEpsilon));
        index = std::clamp(index, 0.0, pages - 1);
        return index * pageSize;
    };
    const Point target { canScrollHorizontally() ? pageOn(offset.x, velocity.x, page.width, m_contentSize.width) : offset.x,
                         canScrollVertically() ? pageOn(offset.y, velocity.y, page.height, m_contentSize.height) : offset.y };
    return clampedOffset(target);
}

// ---- Motion -------------------------------------------------------------------

void ScrollView::stopMotion()
{
    // Cancelling the pending frame call is what actually halts movement; clearing the axes alone
    // would not.
    m_stepCall.cancel();
    m_motion = Motion::None;
    m_axisX = {};
    m_axisY = {};
}

ScrollView::Axis ScrollView::planAxis(double position, double velocity, double target, double minimum,
                                     double maximum, bool useTarget, double t) const
{
    Axis axis;
    axis.start = position;
    axis.velocity = velocity;
    axis.startTime = t;
    if (useTarget) {
        // A spring is planned even at the target when the release is fast, so the content comes
        // back to rest instead of stopping dead.
        if (position != target || std::fabs(velocity) >= kRestVelocity) {
            axis.kind = Axis::Kind::Spring;
            axis.target = target;
            axis.omega = kTargetOmega;
            // A critically damped spring passes its target when it starts
            // towards it faster than omega times the distance: cap that part.
            const double distance = target - position;
            const double fastest = kTargetOmega * std::fabs(distance);
            // Example: distance 100 at omega 24 allows at most 2400 points per second; a 5000
            // throw toward the target starts at 2400. Velocity away from the target is never
            // capped.
            if (distance != 0 && velocity * distance > 0 && std::fabs(velocity) > fastest)
                axis.velocity = distance > 0 ? fastest : -fastest;
        }
        return axis;
    }
    if (position < minimum || position > maximum) {
        // Pulled past an edge: back to it (to where it is when the spring runs).
        axis.kind = Axis::Kind::Spring;
        axis.edge = position < minimum ? -1 : 1;
        axis.target = position < minimum ? minimum : maximum;
        return axis;
    }
    // Within the range, a release slower than kMinimumVelocity leaves the axis idle.
    if (std::fabs(velocity) >= kMinimumVelocity)
        axis.kind = Axis::Kind::Momentum;
    return axis;
}

void ScrollView::settle(Point target, bool useTarget)
{
    stopMotion();
    const double t = core::Clock::sharedInstance()->now();
    const Point offset = contentOffset();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    // Zero velocity: at rest, the content only moves when it is off its target or outside the
    // edges.
    m_axisX = planAxis(offset.x, 0, target.x, min.x, max.x, useTarget, t);
    m_axisY = planAxis(offset.y, 0, target.y, min.y, max.y, useTarget, t);
    // Nothing to do means no deceleration is announced at all.
    if (m_axisX.kind == Axis::Kind::Idle && m_axisY.kind == Axis::Kind::Idle)
        return;
    m_motion = Motion::Decelerating;
    notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewWillBeginDecelerating(s); });
    if (m_motion == Motion::Decelerating)
        scheduleStep();
}

void ScrollView::scheduleStep()
{
    // Replacing m_stepCall means at most one step is pending at a time.
    m_stepCall = DisplayLink::nextFrame(core::weakTarget(weakSelf(this), &ScrollView::step));
}

bool ScrollView::stepAxis(Axis& axis, double t, double& position, double minimum, double maximum)
{
    if (axis.kind == Axis::Kind::Idle)
        return false;
    // A clock reading earlier than the plan's start is treated as its start.
    const double tau = std::max(0.0, t - axis.startTime);
    if (axis.kind == Axis::Kind::Momentum) {
        const double k = -std::log(m_decelerationRate) * 1000;
        const double decay = std::exp(-k * tau);
        const double v = axis.velocity * decay;
        // Integral of the decaying velocity: it approaches start + velocity/k and never passes it.
        position = axis.start + axis.velocity / k * (1 - decay);
        // The crossing frame shows the content already past the edge; the spring starts from there
        // at the current velocity and time.
        if (position < minimum || position > maximum) {
            const double edge = position < minimum ? minimum : maximum;
            if (!m_bounces) {
                position = edge;
                axis.kind = Axis::Kind::Idle;
                return false;
            }
            // Past the edge: the spring takes the momentum and brings it back.
            axis.kind = Axis::Kind::Spring;
            axis.edge = position < minimum ? -1 : 1;
            axis.start = position;
            axis.velocity = v;
            axis.target = edge;
            axis.startTime = t;
            return true;
        }
        // The decay makes velocity fall below kMinimumVelocity in finite time, which ends the
        // momentum; the position is left where it is.
        if (std::fabs(v) < kMinimumVelocity) {
            axis.kind = Axis::Kind::Idle;
            return false;
        }
        return true;
    }
    // An edge that moved past the content while it sprang back to it (rows
    // or an inset added under a bounce) has brought it back inside: it
    // stays where it was shown.
    const double edge = axis.edge < 0 ? minimum : maximum;
    // The position here is the content's current offset, which this step has not yet changed.
    if (axis.edge != 0 && edge != axis.target && position >= minimum && position <= maximum) {
        axis.kind = Axis::Kind::Idle;
        return false;
    }
    // Critically damped spring towards the target, from (start, velocity).
    const double omega = axis.omega;
    const double d = axis.start - axis.target;
    const double c = axis.velocity + omega * d;
    const double decay = std::exp(-omega * tau);
    // Closed form of a critically damped spring: the offset from the target is (d +
    // c·tau)·e^(-omega·tau), and v is its derivative, so the content reaches the target at most
    // once with no oscillation.
    position = axis.target + (d + c * tau) * decay;
    const double v = (c - omega * (d + c * tau)) * decay;
    if (axis.edge != 0 && edge != axis.target) {
        // The edge moved (insets changed under a bounce): aim at the new one.
        axis.start = position;
        axis.velocity = v;
        axis.target = edge;
        axis.startTime = t;
        return true;
    }
    if (std::fabs(position - axis.target) < kRestDistance && std::fabs(v) < kRestVelocity) {
        position = axis.target;
        axis.kind = Axis::Kind::Idle;
        return false;
    }
    return true;
}

void ScrollView::step()
{
    // A listener may release the last outside reference during this step, so one is held here.
    const std::shared_ptr<View> keep = sharedView();
    const double t = core::Clock::sharedInstance()->now();
    if (m_motion == Motion::Animating) {
        const double f = (t - m_animationStartTime) / kAnimationDuration;
        if (f >= 1) {
            // The motion is cleared before the last offset is set, so that final
            // scrollViewDidScroll sees the animation already ended.
            m_motion = Motion::None;
            setOffsetStep(m_animationTarget);
            updateIndicators();
            notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewDidEndScrollingAnimation(s); });
            return;
        }
        const double e = easeInOut(f);
        // Example: halfway through, the ease gives 0.5, so the offset is exactly the midpoint.
        setOffsetStep({ m_animationStart.x + (m_animationTarget.x - m_animationStart.x) * e,
                        m_animationStart.y + (m_animationTarget.y - m_animationStart.y) * e });
        if (m_motion == Motion::Animating)
            scheduleStep();
        return;
    }
    if (m_motion != Motion::Decelerating)
        return;
    Point offset = contentOffset();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    // Both axes advance from the current offset; an idle axis leaves its coordinate untouched.
    const bool movingX = stepAxis(m_axisX, t, offset.x, min.x, max.x);
    const bool movingY = stepAxis(m_axisY, t, offset.y, min.y, max.y);
    setOffsetStep(offset);
    if (m_motion != Motion::Decelerating)
        return; // a callback took over
    if (movingX || movingY) {
        scheduleStep();
        return;
    }
    // Every axis is at rest and no listener intervened.
    finishMotion();
}

void ScrollView::finishMotion()
{
    // The motion is cleared before updateIndicators, so the indicators are removed unless a drag
    // is on.
    m_motion = Motion::None;
    m_axisX = {};
    m_axisY = {};
    updateIndicators();
    notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewDidEndDecelerating(s); });
}

void ScrollView::setOffsetStep(Point offset)
{
    // An unchanged offset sends no scrollViewDidScroll, but the indicators and layout are still
    // refreshed.
    if (offset != contentOffset()) {
        Rect b = bounds();
        b.origin = offset;
        setBounds(b);
        setNeedsLayout();
        notify([](ScrollViewDelegate& d, ScrollView& s) { d.scrollViewDidScroll(s); });
    }
    updateIndicators();
    // The layout runs now rather than on the next turn, so content placed in layoutSubviews
    // matches each frame's offset.
    layoutIfNeeded();
}

// ---- Indicators -----------------------------------------------------------------

bool ScrollView::showsIndicators() const
{
    return m_dragging || m_motion != Motion::None;
}

bool ScrollView::isShowingHorizontalScrollIndicator() const
{
    return m_horizontalIndicator && m_horizontalIndicator->superviewPointer() == this;
}

bool ScrollView::isShowingVerticalScrollIndicator() const
{
    return m_verticalIndicator && m_verticalIndicator->superviewPointer() == this;
}

void ScrollView::updateIndicators()
{
    const Rect b = bounds();
    const bool moving = showsIndicators();
    auto place = [&](std::shared_ptr<View>& indicator, bool wanted, bool horizontal) {
        const double content = horizontal ? m_contentSize.width : m_contentSize.height;
        const double visible = horizontal ? b.width() : b.height();
        // The indicator is hidden when turned off, at rest, with content that fits, or with an
        // empty view; the view is kept for reuse.
        if (!wanted || !moving || content <= visible + kEpsilon || visible <= 0) {
            if (indicator && indicator->superviewPointer() == this)
                indicator->removeFromSuperview();
            return;
        }
        if (!indicator) {
            indicator = View::create();
            indicator->setBackgroundColor(Color::black().withAlpha(0.35));
            indicator->setCornerRadius(kIndicatorThickness / 2);
            indicator->setUserInteractionEnabled(false);
        }
        const double track = visible - 2 * kIndicatorInset;
        const double offset = horizontal ? b.x() : b.y();
        const double range = std::max(kEpsilon, content - visible);
        // Example: visible 568 and content 2000 give track 564, length 564·568/2000 ≈ 160; with
        // range 1432 and offset 716 the bar sits at (564 - 160)·0.5 ≈ 202.
        double length = std::max(kIndicatorMinimumLength, track * visible / content);
        double position = (track - length) * std::clamp(offset / range, 0.0, 1.0);
        // Shrinks while the content is pulled past an edge.
        const double over = offset < 0 ? -offset : std::max(0.0, offset - range);
        // Example: pulled 50 past the top, the bar shrinks to about 110 and stays at position 0;
        // past the far end it hugs the track's end.
        length = std::max(kIndicatorMinimumLength, length - over);
        if (offset > range)
            position = track - length;
        // The frame is in bounds coordinates, which include the offset, so the bar stays fixed on
        // screen while the content moves.
        const Rect frame = horizontal
            ? Rect { b.x() + kIndicatorInset + position, b.maxY() - kIndicatorInset - kIndicatorThickness, length, kIndicatorThickness }
            : Rect { b.maxX() - kIndicatorInset - kIndicatorThickness, b.y() + kIndicatorInset + position, kIndicatorThickness, length };
        indicator->setFrame(frame);
        if (indicator->superviewPointer() != this)
            addSubview(indicator);
        else if (subviews().back() != indicator)
            bringSubviewToFront(indicator.get());
    };
    place(m_horizontalIndicator, m_showsHorizontalIndicator, true);
    place(m_verticalIndicator, m_showsVerticalIndicator, false);
}

void ScrollView::layoutSubviews()
{
    // Content added since the last step stays under the indicators.
    if (showsIndicators())
        updateIndicators();
}

} // namespace ui
