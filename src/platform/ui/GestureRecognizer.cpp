/*
 * Holds the shared state of the gesture recognizers. deliver records the latest touch and the
 * touch count, then sends the phase to the subclass. setState stores the new state and runs the
 * actions. setEnabled(false) cancels a running gesture and then resets it. reset returns to
 * Possible for the next sequence.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

void GestureRecognizer::setEnabled(bool enabled)
{
    // Setting the same value changes nothing, and turning a recognizer back on leaves its state
    // alone.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        return;
    // Turned off mid-gesture: a running gesture is cancelled, then forgotten.
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
    // The actions have already seen Cancelled at this point, and reset then puts the state back to
    // Possible.
    reset();
}

Point GestureRecognizer::locationInView(const View* in) const
{
    // Before any touch has been delivered, the answer is the origin (0, 0).
    if (!m_hasTouch)
        return {};
    return m_lastTouch.locationInView(in);
}

void GestureRecognizer::deliver(TouchPhase phase, const Touches& touches, const Event& event)
{
    if (!touches.empty()) {
        // The last touch of the batch becomes the one whose location is reported.
        m_lastTouch = touches.back();
        m_hasTouch = true;
    }
    // Ended and Cancelled report zero touches even when touches came with them, so a subclass sees
    // the count already at 0.
    m_touchCount = (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) ? 0 : touches.size();
    switch (phase) {
    case TouchPhase::Began:
        touchesBegan(touches, event);
        break;
    case TouchPhase::Moved:
        touchesMoved(touches, event);
        break;
    case TouchPhase::Ended:
        touchesEnded(touches, event);
        break;
    case TouchPhase::Cancelled:
        touchesCancelled(touches, event);
        break;
    }
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_touchCount = 0;
}

void GestureRecognizer::setState(State state)
{
    // The state is stored before the actions run, so they read the new state.
    m_state = state;
    // Possible and Failed run no actions.
    if (state == State::Possible || state == State::Failed)
        return;
    // Copy: an action may add or remove actions.
    const auto actions = m_actions;
    for (const auto& action : actions) {
        if (action)
            action(*this);
    }
}

} // namespace ui
