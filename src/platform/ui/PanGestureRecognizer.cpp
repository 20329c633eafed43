/*
 * Tracks a drag in window coordinates: m_start and m_current give the translation, and a ring of
 * timed samples gives the velocity. The touch callbacks count fingers, record locations and move
 * the state from Possible to Began and Changed, then to Ended or Cancelled, or else to Failed.
 * Results are converted into a view's coordinates only when asked for.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action)
{
    auto pan = adopt(new PanGestureRecognizer());
    if (action)
        pan->addAction(std::move(action));
    return pan;
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_fingers = 0;
    m_start = m_current = {};
    m_sampleCount = m_nextSample = 0;
}

void PanGestureRecognizer::addSample(Point location, double time)
{
    m_current = location;
    // m_nextSample is the slot written next; after 16 samples the oldest is overwritten and the
    // count stays 16.
    m_samples[m_nextSample] = { location, time };
    m_nextSample = (m_nextSample + 1) % kSamples;
    m_sampleCount = std::min(m_sampleCount + 1, kSamples);
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    if (!view)
        return m_current - m_start;
    // Each point is converted on its own and then subtracted, so the view's offset cancels out.
    return view->convertPointFromView(m_current, nullptr) - view->convertPointFromView(m_start, nullptr);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    // Moves the origin so that the translation reads `translation` now.
    if (!view) {
        m_start = m_current - translation;
        return;
    }
    const Point here = view->convertPointFromView(m_current, nullptr);
    // Example with no view: current (50, 80) and translation (10, 0) give start (40, 80).
    m_start = view->convertPointToView(here - translation, nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    if (m_sampleCount < 2)
        return {};
    // at(0) is the slot before m_nextSample. Adding kSamples keeps the unsigned index from going
    // below zero.
    auto at = [this](std::size_t back) -> const Sample& { return m_samples[(m_nextSample + kSamples - 1 - back) % kSamples]; };
    const Sample& newest = at(0);
    // The oldest move inside the window, or the one before the newest.
    std::size_t back = 1;
    // Example: samples at 0, 0.05, 0.12 and 0.15. 0.05 is 0.10 before the newest and still counts;
    // 0 is not, so dt = 0.1. The 1e-9 absorbs floating-point error at the edge.
    while (back + 1 < m_sampleCount && newest.time - at(back + 1).time <= kVelocityWindow + 1e-9)
        ++back;
    const Sample& oldest = at(back);
    const double dt = newest.time - oldest.time;
    // Equal timestamps would divide by zero.
    if (dt <= 0)
        return {};
    Point a = oldest.location, b = newest.location;
    if (view) {
        a = view->convertPointFromView(a, nullptr);
        b = view->convertPointFromView(b, nullptr);
    }
    Point velocity { (b.x - a.x) / dt, (b.y - a.y) / dt };
    const double speed = std::hypot(velocity.x, velocity.y);
    // Scales both components by the same factor, so the direction stays: (9000, 12000) has speed
    // 15000 and becomes (4800, 6400).
    if (speed > kMaximumVelocity) {
        velocity.x *= kMaximumVelocity / speed;
        velocity.y *= kMaximumVelocity / speed;
    }
    return velocity;
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event)
{
    if (touches.empty())
        return;
    // Only the first finger sets the origin and restarts the samples; later fingers only add to
    // the count.
    if (m_fingers == 0) {
        m_start = touches.front().locationInWindow;
        m_sampleCount = m_nextSample = 0;
        addSample(m_start, event.timestamp);
    }
    m_fingers += touches.size();
    if (m_fingers > m_maximumTouches && (state() == State::Began || state() == State::Changed))
        setState(State::Cancelled);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches, const Event& event)
{
    if (touches.empty())
        return;
    addSample(touches.front().locationInWindow, event.timestamp);
    if (state() == State::Possible) {
        // A wrong finger count waits in Possible rather than failing, so adding a finger can still
        // start the drag.
        if (m_fingers < m_minimumTouches || m_fingers > m_maximumTouches)
            return;
        const Point moved = m_current - m_start;
        if (std::hypot(moved.x, moved.y) < kMinimumMovement)
            return;
        setState(State::Began);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const Touches& touches, const Event& event)
{
    // A lift at the last location adds no sample; a later time with no movement would lower the
    // velocity.
    if (!touches.empty() && touches.front().locationInWindow != m_current)
        addSample(touches.front().locationInWindow, event.timestamp);
    // The count clamps at 0, so more lifts than counted cannot wrap the unsigned count.
    m_fingers = m_fingers > touches.size() ? m_fingers - touches.size() : 0;
    if (m_fingers > 0)
        return;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

void PanGestureRecognizer::touchesCancelled(const Touches&, const Event&)
{
    m_fingers = 0;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

} // namespace ui
