/*
 * Implements the window side of the view tree: a process-wide key-window slot, single-finger touch
 * delivery, first-responder and keyboard tracking, and coalesced layout and display marks.
 * sendTouch opens a sequence on Began and stores the hit view, the recognizer list and the Touch
 * in members. Each phase then goes through deliverPhase, which copies that state into locals,
 * feeds the recognizers first and only then the hit view. beginHitView hands the view the Began it
 * missed, either from deliverPhase or from releaseHeldTouches. makeFirstResponder and
 * clearFirstResponder share m_transferringFocus so that moving the focus between fields does not
 * hide the keyboard in between.
 */
#include "platform/ui/Window.h"

#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ui {

namespace {

// Weak, so a window that is destroyed stops being key without having to unregister. A
// function-local static avoids any dependence on static initialisation order.
std::weak_ptr<Window>& keyWindowSlot()
{
    static std::weak_ptr<Window> slot;
    return slot;
}

// Both limits are compared with <=, so a Began exactly 0.35 s later, or exactly 10 points away,
// still counts as a repeat tap.
constexpr double kDoubleTapInterval = 0.35;
constexpr double kDoubleTapDistance = 10;

// These are the states in which a recognizer still takes phases; Ended, Cancelled and Failed ones
// are skipped until they are reset at the end of the sequence.
bool recognizerRunning(const GestureRecognizer& r)
{
    const auto s = r.state();
    return s == GestureRecognizer::State::Possible || s == GestureRecognizer::State::Began
        || s == GestureRecognizer::State::Changed;
}

// Ended is included so that a recognizer that completes on this very phase still keeps that phase,
// and the rest of the sequence, from the hit view when it cancelsTouchesInView.
bool recognizerRecognized(const GestureRecognizer& r)
{
    const auto s = r.state();
    return s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed
        || s == GestureRecognizer::State::Ended;
}

nlohmann::json rectJson(const Rect& r)
{
    return { { "x", r.x() }, { "y", r.y() }, { "width", r.width() }, { "height", r.height() } };
}

} // namespace

std::shared_ptr<Window> Window::create()
{
    return create(Screen::mainBounds());
}

std::shared_ptr<Window> Window::create(const Rect& frame)
{
    return adopt(new Window(frame));
}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window()
{
    DisplayMarks::forget(*this);
}

void Window::makeKeyWindow()
{
    // If the window is not owned by a shared_ptr, the lock yields null, and the slot is cleared
    // rather than pointing at this window.
    keyWindowSlot() = std::static_pointer_cast<Window>(weak_from_this().lock());
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
}

bool Window::isKeyWindow() const
{
    // False both when no window was made key and when the key window has since been destroyed.
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return keyWindowSlot().lock();
}

void Window::setRootContentView(const std::shared_ptr<View>& view)
{
    // Setting the same view again does nothing, so it is neither moved to the back nor resized.
    if (m_rootContentView == view)
        return;
    // The old root is detached only while it is still a direct subview of this window; a view that
    // has been moved elsewhere is left where it is.
    if (m_rootContentView && m_rootContentView->superviewPointer() == this)
        m_rootContentView->removeFromSuperview();
    m_rootContentView = view;
    if (!view)
        return;
    // The frame is set before the view is inserted at index 0, so it sits behind every other
    // subview and already fills the bounds.
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleSize);
    insertSubview(view, 0);
}

// ---- Touches ---------------------------------------------------------------

void Window::sendTouch(TouchPhase phase, Point point, int tapCount)
{
    // The time is read once, so the tap-count test and the touch's timestamp agree for this call.
    const double now = core::Clock::sharedInstance()->now();
    if (phase == TouchPhase::Began) {
        // The recursive Cancelled call goes through deliverPhase, which clears m_open before the
        // new sequence is hit-tested.
        if (m_open)
            sendTouch(TouchPhase::Cancelled, m_touch.locationInWindow);
        // Returning here leaves m_open false, so the Moved and Ended phases of this touch are
        // ignored.
        if (screensMoving())
            return;
        layoutIfNeeded();
        auto hit = hitTest(point);
        if (!hit)
            return;
        // m_lastTapTime is -1 when there was no previous tap or it was cancelled. Example: the
        // last tap ended at t=2.0 at (100,100) with count 1; a Began at t=2.3 at (106,108) is
        // exactly 10 points away, so it gets tapCount 2.
        const bool near = m_lastTapTime >= 0 && now - m_lastTapTime <= kDoubleTapInterval
            && std::hypot(point.x - m_lastTapPoint.x, point.y - m_lastTapPoint.y) <= kDoubleTapDistance;
        // A fresh Touch, so no field carries over from the previous sequence.
        m_touch = Touch {};
        m_touch.id = m_nextTouchId++;
        m_touch.tapCount = tapCount > 0 ? tapCount : (near ? m_lastTapCount + 1 : 1);
        m_touch.locationInWindow = point;
        m_touch.previousLocationInWindow = point;
        m_touch.view = hit;
        m_touch.window = std::static_pointer_cast<Window>(weak_from_this().lock());
        m_hitView = hit;
        m_hitViewBegan = false;
        m_hitViewCancelled = false;
        m_recognizers.clear();
        // The outer loop climbs from the hit view to the root. The inner loop checks only the
        // views strictly between the hit view and the recognizer's owner, so a view never prevents
        // its own recognizers.
        for (View* owner = hit.get(); owner; owner = owner->superviewPointer()) {
            for (const auto& recognizer : owner->gestureRecognizers()) {
                if (!recognizer->isEnabled())
                    continue;
                bool prevented = false;
                for (View* between = hit.get(); between && between != owner; between = between->superviewPointer()) {
                    if (between->preventsAncestorGesture(*recognizer)) {
                        prevented = true;
                        break;
                    }
                }
                if (prevented)
                    continue;
                // The timestamp is set before the delegate is asked, so the delegate sees the
                // current time on the Touch.
                m_touch.timestamp = now;
                if (recognizer->delegateShouldReceiveTouch && !recognizer->delegateShouldReceiveTouch(*recognizer, m_touch))
                    continue;
                m_recognizers.push_back(recognizer);
            }
        }
        m_open = true;
    }
    // This is reached by Moved, Ended or Cancelled with no open sequence, and by a Began that was
    // dropped above.
    if (!m_open)
        return;
    // On Began the previous and current locations are equal; on later phases the previous location
    // is where the last phase was.
    m_touch.previousLocationInWindow = phase == TouchPhase::Began ? point : m_touch.locationInWindow;
    m_touch.locationInWindow = point;
    m_touch.phase = phase;
    m_touch.timestamp = now;
    deliverPhase(phase, point);
}

void Window::deliverPhase(TouchPhase phase, Point)
{
    // Everything stays alive for the whole delivery, whatever the handlers do.
    const auto keepSelf = weak_from_this().lock();
    // Handlers may call sendTouch and start a new sequence that replaces these members. The locals
    // keep this delivery's view and recognizer list intact.
    const auto hitView = m_hitView;
    const auto recognizers = m_recognizers;
    const Touches touches { m_touch };
    const Event event { m_touch.timestamp, touches };
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // m_open is cleared before any handler runs, so a Began sent from inside a handler does not
    // try to cancel this sequence a second time.
    if (ending)
        m_open = false;

    for (const auto& recognizer : recognizers) {
        if (recognizerRunning(*recognizer))
            recognizer->deliver(phase, touches, event);
    }

    bool cancelled = false;
    // This check runs after every recognizer has taken the phase, so one that recognizes on this
    // phase already keeps the same phase from the hit view.
    for (const auto& recognizer : recognizers) {
        if (recognizer->cancelsTouchesInView() && recognizerRecognized(*recognizer)) {
            cancelled = true;
            break;
        }
    }
    if (cancelled) {
        // The view gets at most one touchesCancelled, and only if it received a Began. The copy
        // carries phase Cancelled whatever phase is being delivered.
        if (m_hitViewBegan && !m_hitViewCancelled) {
            m_hitViewCancelled = true;
            Touches cancelledTouches { m_touch };
            cancelledTouches.front().phase = TouchPhase::Cancelled;
            hitView->touchesCancelled(cancelledTouches, { m_touch.timestamp, cancelledTouches });
        }
    } else if (!m_hitViewCancelled
               && (m_hitViewBegan || (phase != TouchPhase::Cancelled && beginHitView(hitView, recognizers, ending)))) {
        // This branch runs only if the view was not cancelled and either already began, or gets
        // its deferred Began now. A Cancelled phase never triggers the deferred Began, so a
        // sequence cancelled while held never reaches the view.
        switch (phase) {
        case TouchPhase::Began:
            break; // given by beginHitView
        case TouchPhase::Moved:
            hitView->touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            hitView->touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            hitView->touchesCancelled(touches, event);
            break;
        }
    }

    if (!ending)
        return;
    // Recognizers still in Possible are left alone; every other recognizer of the sequence is
    // reset once the sequence ends.
    for (const auto& recognizer : recognizers) {
        if (!recognizerRunning(*recognizer) || recognizer->state() == GestureRecognizer::State::Began
            || recognizer->state() == GestureRecognizer::State::Changed) {
            // Began/Changed at the end of a sequence means the subclass never
            // closed it; it is over all the same.
            if (recognizer->state() != GestureRecognizer::State::Possible)
                recognizer->reset();
        }
    }
    // The state is cleared only if no handler opened a new sequence during delivery; otherwise it
    // belongs to that new sequence.
    if (m_hitView == hitView && !m_open) {
        m_hitView.reset();
        m_recognizers.clear();
    }
    // Only Ended records a tap for the next count. Cancelled stores -1, so the next touch starts
    // again from 1.
    if (phase == TouchPhase::Ended) {
        m_lastTapTime = m_touch.timestamp;
        m_lastTapPoint = m_touch.locationInWindow;
        m_lastTapCount = m_touch.tapCount;
    } else {
        m_lastTapTime = -1;
    }
}

// Returns whether the view now has its Began. A hold returns false without marking anything, so a
// later phase tries again; when the sequence is ending, holds are ignored. A refusal from
// shouldDeliverTouchesToView marks the view cancelled for good.
bool Window::beginHitView(const std::shared_ptr<View>& hitView,
                          const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers, bool ending)
{
    if (!ending) {
        for (const auto& recognizer : recognizers) {
            if (recognizer->isHoldingTouches())
                return false;
        }
    }
    // The deferred Began carries the touch's current location, not the point where the finger
    // first went down.
    Touches began { m_touch };
    began.front().phase = TouchPhase::Began;
    const Event event { m_touch.timestamp, began };
    for (const auto& recognizer : recognizers) {
        if (!recognizer->shouldDeliverTouchesToView(*hitView, began, event)) {
            m_hitViewCancelled = true;
            return false;
        }
    }
    m_hitViewBegan = true;
    hitView->touchesBegan(began, event);
    return true;
}

void Window::releaseHeldTouches()
{
    // There is nothing to release unless a sequence is open and its view has neither begun nor
    // been cancelled.
    if (!m_open || !m_hitView || m_hitViewBegan || m_hitViewCancelled)
        return;
    const auto keepSelf = weak_from_this().lock();
    const auto hitView = m_hitView;
    const auto recognizers = m_recognizers;
    // A recognizer that has recognized with cancelsTouchesInView keeps the view out, exactly as in
    // deliverPhase.
    for (const auto& recognizer : recognizers) {
        if (recognizer->cancelsTouchesInView() && recognizerRecognized(*recognizer))
            return;
    }
    // beginHitView checks the holds again, so this call does nothing while any recognizer still
    // holds.
    beginHitView(hitView, recognizers, false);
}

// ---- First responder and keyboard -------------------------------------------

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& responder)
{
    auto current = m_firstResponder.lock();
    if (current == responder)
        return true;
    if (current) {
        // While the old responder resigns, the flag makes clearFirstResponder skip updateKeyboard.
        // Example: moving from field A to field B, both needing the keyboard, keeps
        // m_keyboardVisible true, so no hide is posted.
        m_transferringFocus = true;
        const bool resigned = current->resignFirstResponder();
        m_transferringFocus = false;
        if (!resigned)
            return false;
    }
    m_firstResponder = responder;
    // A null responder here clears the focus and may hide the keyboard.
    updateKeyboard();
    return true;
}

void Window::clearFirstResponder(const Responder* responder)
{
    // A call from a responder that does not hold the focus is ignored.
    if (!responder || m_firstResponder.lock().get() != responder)
        return;
    m_firstResponder.reset();
    if (!m_transferringFocus)
        updateKeyboard();
}

void Window::updateKeyboard()
{
    auto current = m_firstResponder.lock();
    const bool wantsKeyboard = current && current->needsKeyboard();
    // Notifications are posted only when visibility actually changes.
    if (wantsKeyboard != m_keyboardVisible)
        postKeyboard(wantsKeyboard);
}

bool Window::endEditing(bool force)
{
    auto current = m_firstResponder.lock();
    if (!current)
        return true;
    // A refused resign is overridden only with force; clearFirstResponder then updates the
    // keyboard, because no transfer is in progress.
    if (current->resignFirstResponder())
        return true;
    if (!force)
        return false;
    clearFirstResponder(current.get());
    return true;
}

Rect Window::keyboardFrame() const
{
    const Rect b = bounds();
    // Example: with bounds 320x480, the frame's y is 264 when the keyboard is visible and 480,
    // just below the window, when it is hidden.
    const double y = m_keyboardVisible ? b.height() - kKeyboardHeight : b.height();
    return { 0, y, b.width(), kKeyboardHeight };
}

void Window::postKeyboard(bool show)
{
    // The begin frame is taken before the flag flips and the end frame after it, so in the example
    // above a show runs from y 480 to y 264.
    const Rect begin = keyboardFrame();
    m_keyboardVisible = show;
    const Rect end = keyboardFrame();
    const nlohmann::json info { { "beginFrame", rectJson(begin) }, { "endFrame", rectJson(end) }, { "duration", 0.25 } };
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(core::kKeyboardWillChangeFrame, this, info);
    if (!show)
        center.post(core::kKeyboardWillHide, this, info);
}

// ---- Layout ----------------------------------------------------------------

void Window::displayChanged()
{
    // Only the first change after a didDisplay sets the mark and runs on_needsDisplay; later
    // changes in the same frame return here.
    if (m_needsDisplay)
        return;
    m_needsDisplay = true;
    if (on_needsDisplay)
        on_needsDisplay();
}

void Window::scheduleLayout()
{
    const auto weak = weakSelf(this);
    // An expired weak reference means the window cannot be reached from a posted task, so no pass
    // is scheduled for it.
    if (m_layoutScheduled || weak.expired())
        return;
    m_layoutScheduled = true;
    core::postToOwner(weak, [](Window& self) {
        // The flag is cleared before the pass runs, so a setNeedsLayout raised during that pass
        // schedules a new turn.
        self.m_layoutScheduled = false;
        self.layoutIfNeeded();
    });
}

} // namespace ui

namespace ui {

void Window::layoutIfNeeded()
{
    // A pass run by hand also serves a posted one that was dropped unrun
    // (MainLoop::reset), so later requests post again.
    m_layoutScheduled = false;
    View::layoutIfNeeded();
}

} // namespace ui
