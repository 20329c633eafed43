#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

// Base of the gesture recognizers (tap, pan, ...). A view holds a list of them
// (View::addGestureRecognizer); the window feeds them the touch sequences that
// start on that view or on one of its descendants - see Window::sendTouch for
// the exact order of delivery.
//
// A subclass overrides the touches methods and moves `state` with setState:
// discrete gestures go Possible -> Recognized (== Ended) or Failed, continuous
// ones Possible -> Began -> Changed* -> Ended or Cancelled (or Failed before
// Began). The actions run on every setState to Began, Changed, Ended or
// Cancelled. After a sequence ends, the window calls reset() on every
// recognizer of that sequence that reached Ended, Cancelled or Failed; one that
// stays Possible (a double tap waiting for its second tap) is left alone and
// takes part in the next sequence that reaches it. A recognizer that ends
// itself outside a sequence (a timeout) calls reset() itself.
//
// Recognizers do not exclude each other: two on one sequence may both
// recognize.
class GestureRecognizer : public core::Creatable<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    using Action = std::function<void(GestureRecognizer&)>;

    ~GestureRecognizer() override = default;

    // The view it is attached to (none before addGestureRecognizer or after removal).
    std::shared_ptr<View> view() const { return m_view.lock(); }

    State state() const { return m_state; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // When the recognizer recognizes, the hit view gets touchesCancelled and no
    // more of the sequence. On by default.
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    void addAction(Action action) { m_actions.push_back(std::move(action)); }
    void removeAllActions() { m_actions.clear(); }

    // Asked once per sequence, when the finger goes down; answering false keeps
    // the whole sequence away from this recognizer. Empty means yes.
    std::function<bool(GestureRecognizer&, const Touch&)> delegateShouldReceiveTouch;

    // Holding touches back: while any recognizer of a sequence answers true,
    // the window keeps the sequence from the hit view (a scroll view waiting
    // to see whether a touch becomes a drag). Just before the hit view would
    // get its first touch, every recognizer of the sequence is asked
    // shouldDeliverTouchesToView; one false keeps the whole sequence from it.
    // See Window::sendTouch.
    virtual bool isHoldingTouches() const { return false; }
    virtual bool shouldDeliverTouchesToView(View& view, const Touches& touches, const Event& event)
    {
        (void)view;
        (void)touches;
        (void)event;
        return true;
    }

    // A button or other control under the finger keeps such a gesture from
    // recognizers attached above it (a tap on a button fires the button only).
    // Tap-like recognizers answer true; pans keep working over controls.
    virtual bool isPreventedByControls() const { return false; }

    // Location of the latest touch delivered, in `in`'s coordinates (null: the window).
    virtual Point locationInView(const View* in) const;
    std::size_t numberOfTouches() const { return m_touchCount; }

    // Called by the window (see Window::sendTouch).
    void deliver(TouchPhase phase, const Touches& touches, const Event& event);
    // Back to Possible, forgetting the sequence. Overrides call the base.
    virtual void reset();

    // Kept up to date by View::addGestureRecognizer / removeGestureRecognizer
    // (add recognizers once the view is created, not in its constructor).
    void attachToView(std::weak_ptr<View> view) { m_view = std::move(view); }

protected:
    GestureRecognizer() = default;
    virtual void touchesBegan(const Touches& touches, const Event& event) = 0;
    virtual void touchesMoved(const Touches& touches, const Event& event) = 0;
    virtual void touchesEnded(const Touches& touches, const Event& event) = 0;
    virtual void touchesCancelled(const Touches& touches, const Event& event) = 0;

    void setState(State state);
    const Touch* lastTouch() const { return m_hasTouch ? &m_lastTouch : nullptr; }

private:
    std::weak_ptr<View> m_view;
    State m_state { State::Possible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    std::vector<Action> m_actions;
    Touch m_lastTouch;
    bool m_hasTouch { false };
    std::size_t m_touchCount { 0 };
};

} // namespace ui
