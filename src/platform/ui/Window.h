#pragma once

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class ViewController;

// The root of a view tree: the screen's coordinates are its coordinates. It
// delivers touches, tracks the first responder (and with it the keyboard) and
// runs the layout passes its views ask for.
class Window : public View {
public:
    // Default frame: the main screen's bounds (Screen).
    static std::shared_ptr<Window> create();
    static std::shared_ptr<Window> create(const Rect& frame);
    ~Window() override;

    bool isWindow() const override { return true; }

    // Key window: the one that gets typed text and that screens present on.
    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    // Root content. The controllers layer sets the root view controller (it is
    // kept alive here, and defined there: WindowRootViewController.cpp) and
    // puts its view in with setRootContentView, which places the view at the
    // back of the window (replacing the previous root content) and sizes it to
    // the window's bounds with flexible width and height.
    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    void setRootViewControllerSlot(std::shared_ptr<ViewController> controller) { m_rootViewController = std::move(controller); }
    std::shared_ptr<View> rootContentView() const { return m_rootContentView; }
    void setRootContentView(const std::shared_ptr<View>& view);
    // The controllers on screen, from the root down: what each presents, a
    // navigation controller's visible one, a tab bar controller's selected one.
    std::vector<std::shared_ptr<ViewController>> shownControllers() const;
    // Whether one of them is in a transition (presenting, dismissing,
    // pushing or popping): the screens are moving and take no new touch.
    bool screensMoving() const;

    // Touches. One finger; `point` in window coordinates. Order of delivery:
    //  1. Began: any sequence still open is cancelled first. While the
    //     screens are moving (screensMoving) the touch is dropped, as on the
    //     phone, whose screens take no touch during a transition. Pending layout
    //     runs (layoutIfNeeded), then hitTest picks the hit view; no hit drops
    //     the whole sequence (its later phases are ignored). The tap count is
    //     `tapCount` when given (> 0), else one more than the last sequence's
    //     when this one starts within 0.35 s (Clock) and 10 points of where
    //     that one ended, else 1. The recognizers of the sequence are
    //     collected, fixed for the whole sequence: those of the hit view, then
    //     of its superview, and so on up to the window, each view's in the
    //     order they were added; a disabled recognizer, one that a view between
    //     the hit view and its own view prevents (View::preventsAncestorGesture,
    //     e.g. a tap over a button) and one whose delegateShouldReceiveTouch
    //     answers false are left out.
    //  2. Each phase (Began, Moved, Ended, Cancelled) goes first to every
    //     recognizer of the sequence still in Possible, Began or Changed, in
    //     that order (GestureRecognizer::deliver).
    //  3. Then to the hit view's touches method of the same phase (which passes
    //     it up the responder chain - superviews - unless it handles it) -
    //     unless a recognizer of the sequence with cancelsTouchesInView is in
    //     Began, Changed or Ended: then the hit view gets touchesCancelled once
    //     (if it saw the sequence begin) and nothing more of this sequence.
    //     While a recognizer of the sequence isHoldingTouches, the hit view
    //     gets nothing; once none holds (or the sequence ends) it gets the
    //     Began it missed, then the phase at hand, unless a recognizer answers
    //     false to shouldDeliverTouchesToView; a sequence cancelled while held
    //     never reaches it.
    //  4. After Ended or Cancelled: the recognizers of the sequence that reached
    //     Ended, Cancelled or Failed are reset() to Possible; the sequence is over.
    // Moved/Ended/Cancelled without an open sequence are ignored. Posted work
    // (MainLoop) is not run here; the caller drives the loop.
    void sendTouch(TouchPhase phase, Point point, int tapCount = 0);
    bool hasOpenTouch() const { return m_open; }
    // For a recognizer whose hold ends between deliveries (a timer): gives the
    // hit view the touch it was kept from, when nothing holds it any more.
    void releaseHeldTouches();
    // Whether the hit view of the open sequence has it (began, not cancelled).
    bool touchesReachedHitView() const { return m_open && m_hitViewBegan && !m_hitViewCancelled; }

    // First responder and keyboard. The keyboard shows while the first
    // responder needsKeyboard(): showing posts core::kKeyboardWillChangeFrame,
    // hiding posts kKeyboardWillChangeFrame then kKeyboardWillHide, each with
    // the user info {"beginFrame": rect, "endFrame": rect, "duration": 0.25}
    // (rect: {"x","y","width","height"} in window points; the keyboard is the
    // window's width and 216 points high at the bottom).
    std::shared_ptr<Responder> firstResponder() const { return m_firstResponder.lock(); }
    // Used by Responder::becomeFirstResponder: the present first responder is
    // asked to resign first (when it refuses, nothing changes and the answer is
    // false). Moving the focus from one text field to another keeps the
    // keyboard up without a hide notification.
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder);
    // Used by Responder::resignFirstResponder: drops `responder` if it has the focus.
    void clearFirstResponder(const Responder* responder);
    // Resigns whatever responder inside this window holds the focus; with
    // `force`, drops it even when it refuses.
    bool endEditing(bool force = false);
    bool isKeyboardVisible() const { return m_keyboardVisible; }
    Rect keyboardFrame() const;
    static constexpr double kKeyboardHeight = 216;

    // A layout pass for the whole tree on the next turn of the main loop
    // (coalesced). View::setNeedsLayout calls it.
    void scheduleLayout();
    void layoutIfNeeded() override;

    // Display. Any change to what a view of the tree shows (View::
    // setNeedsDisplay) marks the window; whoever shows it on a screen paints
    // and then calls didDisplay. on_needsDisplay runs when the mark is set
    // after a didDisplay (once per painted frame, however many changes).
    bool needsDisplay() const { return m_needsDisplay; }
    void displayChanged();
    void didDisplay() { m_needsDisplay = false; }
    std::function<void()> on_needsDisplay;

protected:
    explicit Window(const Rect& frame);

private:
    void deliverPhase(TouchPhase phase, Point point);
    bool beginHitView(const std::shared_ptr<View>& hitView,
                      const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers, bool ending);
    void postKeyboard(bool show);
    void updateKeyboard();

    std::shared_ptr<ViewController> m_rootViewController;
    std::shared_ptr<View> m_rootContentView;
    std::weak_ptr<Responder> m_firstResponder;
    bool m_keyboardVisible { false };
    bool m_transferringFocus { false };
    bool m_layoutScheduled { false };
    bool m_needsDisplay { true };

    bool m_open { false };
    std::shared_ptr<View> m_hitView;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    bool m_hitViewBegan { false };
    bool m_hitViewCancelled { false };
    Touch m_touch;
    std::uint64_t m_nextTouchId { 1 };
    double m_lastTapTime { -1 };
    Point m_lastTapPoint;
    int m_lastTapCount { 0 };
};

} // namespace ui
