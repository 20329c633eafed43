#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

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
    m_start = m_current = m_previous = {};
    m_currentTime = m_previousTime = 0;
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    if (!view)
        return m_current - m_start;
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
    m_start = view->convertPointToView(here - translation, nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    const double dt = m_currentTime - m_previousTime;
    if (dt <= 0)
        return {};
    Point a = m_previous, b = m_current;
    if (view) {
        a = view->convertPointFromView(a, nullptr);
        b = view->convertPointFromView(b, nullptr);
    }
    return { (b.x - a.x) / dt, (b.y - a.y) / dt };
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event)
{
    if (touches.empty())
        return;
    if (m_fingers == 0) {
        m_start = m_current = m_previous = touches.front().locationInWindow;
        m_currentTime = m_previousTime = event.timestamp;
    }
    m_fingers += touches.size();
    if (m_fingers > m_maximumTouches && (state() == State::Began || state() == State::Changed))
        setState(State::Cancelled);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches, const Event& event)
{
    if (touches.empty())
        return;
    m_previous = m_current;
    m_previousTime = m_currentTime;
    m_current = touches.front().locationInWindow;
    m_currentTime = event.timestamp;
    if (state() == State::Possible) {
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
    if (!touches.empty() && touches.front().locationInWindow != m_current) {
        m_previous = m_current;
        m_previousTime = m_currentTime;
        m_current = touches.front().locationInWindow;
        m_currentTime = event.timestamp;
    }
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
