/*
 * Puts a single tap, a double tap and, on request, a pan on the player's video view and turns them
 * into the Events callbacks. create() builds the object and didCreate() adds both taps, so
 * addPan() is the only later step. Every recognizer asks receivesTouch(), which hands the view
 * under the touch to Questions::keepsTouch. Between moves the pan keeps the last direction and
 * translation, resets both on Began, and reports only sideways moves. The recognizers' handlers
 * reach the object through a weak handle from weakSelf rather than owning it.
 */
#include "viewcontroller/player/PlayerGestures.h"

#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <cmath>

namespace {

// How far a pan must go along an axis before it has a direction.
constexpr double kPanThreshold = 20;

} // namespace

std::shared_ptr<PlayerGestures> PlayerGestures::create(const std::shared_ptr<ui::View>& view, Events events,
    Questions questions)
{
    return adopt(new PlayerGestures(view, std::move(events), std::move(questions)));
}

PlayerGestures::PlayerGestures(const std::shared_ptr<ui::View>& view, Events events, Questions questions)
    : m_view(view)
    , m_events(std::move(events))
    , m_questions(std::move(questions))
{
}

bool PlayerGestures::receives(const ui::View* hit) const
{
    // With keepsTouch unset, no recognizer receives any touch, so no tap or pan ever fires.
    if (!m_questions.keepsTouch)
        return false;
    // A touch whose view is gone still reaches the gestures. A touch on a view that keepsTouch
    // claims, such as a bar, is dropped.
    return !hit || !m_questions.keepsTouch(*hit);
}

void PlayerGestures::didCreate()
{
    Creatable::didCreate();
    // The view is held weakly; if it is already gone, no taps are added.
    auto view = m_view.lock();
    if (!view)
        return;
    const auto weak = weakSelf(this);
    // The tap's location is taken in the video view at the moment of the tap, and only while that
    // view still exists.
    auto single = ui::TapGestureRecognizer::create(core::weakCall(weak, [](PlayerGestures& self, ui::GestureRecognizer& tap) {
        auto on = self.m_view.lock();
        if (on)
            core::raise(self.m_events.tapped, tap.locationInView(on.get()));
    }));
    single->delegateShouldReceiveTouch = core::weakCall(weak, &PlayerGestures::receivesTouch);
    view->addGestureRecognizer(single);

    auto twice = ui::TapGestureRecognizer::create(core::weakTarget(weak, [](PlayerGestures& self) {
        core::raise(self.m_events.doubleTapped);
    }));
    // This recognizer fires after two taps and uses the same touch filter as the single tap.
    twice->setNumberOfTapsRequired(2);
    twice->delegateShouldReceiveTouch = core::weakCall(weak, &PlayerGestures::receivesTouch);
    view->addGestureRecognizer(twice);
}

bool PlayerGestures::receivesTouch(ui::GestureRecognizer&, const ui::Touch& touch) const
{
    return receives(touch.view.lock().get());
}

void PlayerGestures::addPan()
{
    auto view = m_view.lock();
    // A second call does nothing, and so does a call once the view has gone.
    if (m_pan || !view)
        return;
    const auto weak = weakSelf(this);
    m_pan = ui::PanGestureRecognizer::create(core::weakCall(weak, [](PlayerGestures& self, ui::GestureRecognizer& recognizer) {
        // The cast holds because this handler is attached only to the pan recognizer created here.
        self.handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    }));
    m_pan->delegateShouldReceiveTouch = core::weakCall(weak, &PlayerGestures::receivesTouch);
    view->addGestureRecognizer(m_pan);
}

PlayerGestures::Direction PlayerGestures::determineCameraDirectionIfNeeded(ui::Point t, double previousX, Direction previous)
{
    // Horizontal movement wins. Past 20 points the direction is right only when x is positive and
    // not below the previous x: 30 after 25 gives right, but 28 after 30 gives left, and any x at
    // or below −20 gives left.
    if (std::fabs(t.x) > kPanThreshold)
        return t.x > 0 && t.x >= previousX ? kRight : kLeft;
    // Vertical movement needs |y| over 20 and y more than five times |x| (or x exactly 0). For
    // example, (3, 40) gives a ratio of about 13, so the direction is down. Otherwise the previous
    // direction stands.
    if (std::fabs(t.y) > kPanThreshold && (t.x == 0 || std::fabs(t.y / t.x) > 5))
        return t.y > 0 ? kDown : kUp;
    return previous;
}

void PlayerGestures::handlePan(ui::PanGestureRecognizer& pan)
{
    // All three pan callbacks must be set. If any is missing, the pan reports nothing and keeps no
    // state.
    if (!m_events.panBegan || !m_events.panMoved || !m_events.panEnded)
        return;
    using State = ui::GestureRecognizer::State;
    switch (pan.state()) {
    case State::Began:
        m_direction = kNone;
        // The reset makes the first Changed compare against x = 0, the pan's start.
        m_prePoint = {};
        m_events.panBegan();
        break;
    case State::Changed: {
        const ui::Point t = pan.translationInView(m_view.lock().get());
        m_direction = determineCameraDirectionIfNeeded(t, m_prePoint.x, m_direction);
        // Up and down still update m_direction, which direction() returns, but they are never
        // reported.
        if (m_direction == kRight || m_direction == kLeft)
            m_events.panMoved(m_direction);
        m_prePoint = t;
        break;
    }
    // Every way a pan can finish reports panEnded.
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        m_events.panEnded();
        break;
    default:
        break;
    }
}
