/*
 * Recognizes a set number of taps, each made with a set number of fingers. m_down holds the
 * fingers down in the current tap, and m_mostFingers holds the most that were down at once.
 * m_start holds where the tap began, and m_firstTapStart where the first tap began. A timer
 * between taps fails the attempt when the next touch comes too late. Moving too far, drifting from
 * the first tap, or a wrong finger count calls fail(), and reset() clears all of this for the next
 * attempt.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/core/RunThenOnMain.h"

#include <cmath>

namespace ui {

namespace {

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A later tap of a multiple tap may land this far from the first one.
constexpr double kMaxTapSpread = 45;

} // namespace

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action)
{
    // The action is optional; an empty one adds nothing.
    auto tap = adopt(new TapGestureRecognizer());
    if (action)
        tap->addAction(std::move(action));
    return tap;
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    // Cancelled so that a pending timeout cannot fail a recognizer that has already been reset.
    m_nextTapTimer.cancel();
    m_tapsDone = 0;
    m_down.clear();
    m_mostFingers = 0;
}

void TapGestureRecognizer::fail()
{
    m_nextTapTimer.cancel();
    setState(State::Failed);
}

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event&)
{
    if (touches.empty())
        return;
    // A touch-down within the interval stops the timeout for the tap that just ended.
    m_nextTapTimer.cancel();
    // Only the first finger of a tap sets its start point; fingers that join later keep it. For
    // example, a second tap 50 points from the first tap's start fails, since 50 > 45.
    if (m_down.empty()) {
        m_start = touches.front().locationInWindow;
        m_mostFingers = 0;
        if (m_tapsDone == 0)
            m_firstTapStart = m_start;
        else if (distance(m_start, m_firstTapStart) > kMaxTapSpread)
            return fail();
    }
    for (const auto& t : touches)
        m_down.insert(t.id);
    // The peak count fails at once: a second finger on a one-finger tap fails even before anything
    // is lifted.
    m_mostFingers = std::max(m_mostFingers, m_down.size());
    if (m_mostFingers > static_cast<std::size_t>(m_touchesRequired))
        fail();
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event&)
{
    for (const auto& t : touches) {
        // Measured from the first finger's start, so a finger that wanders more than 10 points
        // fails the tap.
        if (distance(t.locationInWindow, m_start) > kMaxMovement)
            return fail();
    }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches, const Event&)
{
    for (const auto& t : touches) {
        if (distance(t.locationInWindow, m_start) > kMaxMovement)
            return fail();
        m_down.erase(t.id);
    }
    if (!m_down.empty())
        return;
    // Every finger is up; a two-finger tap in which only one finger was ever down at once fails
    // here.
    if (m_mostFingers != static_cast<std::size_t>(m_touchesRequired))
        return fail();
    // For a double tap, the first lift makes m_tapsDone 1 and starts the timer; the second lift
    // makes it 2 and recognizes.
    if (++m_tapsDone >= m_tapsRequired) {
        setState(State::Recognized);
        return;
    }
    startNextTapTimer();
}

void TapGestureRecognizer::touchesCancelled(const Touches&, const Event&)
{
    fail();
}

void TapGestureRecognizer::startNextTapTimer()
{
    // Waiting for the next tap of a multiple tap: too long a pause fails the
    // attempt, outside any touch sequence, so it resets itself.
    m_nextTapTimer = core::postToOwnerAfter(weakSelf(this), kMaxTapInterval, [](TapGestureRecognizer& self) {
        // Does nothing once the state has moved on or a finger is down again. Otherwise it fails,
        // then resets itself, since no touch sequence is left whose end would reset it.
        if (self.state() != State::Possible || !self.m_down.empty())
            return;
        self.setState(State::Failed);
        self.reset();
    });
}

} // namespace ui
