/*
 * Drives Window::sendTouch through a small view tree and logs every touch call as "name:phase" to
 * check the order of delivery. RecordingView and TestRecognizer append to the Log owned by the
 * fixture, and each test compares that log with the sequence it expects. The tests cover
 * recognizers receiving each phase before the hit view, innermost view's recognizers first; a
 * recognizing recognizer cancelling the view's touches; unhandled touches forwarded along the
 * responder chain; delegate-refused, disabled and control-blocked recognizers being left out; tap
 * counting; and edge cases of a touch sequence.
 */
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;
using Log = std::vector<std::string>;

// Maps a phase to its log text; "?" is reached only for a value outside the four enumerators.
const char* phaseName(TouchPhase p)
{
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// Records every touch call; handles it (no passing up) unless told to pass.
struct RecordingView : View {
    // log is not owned; it points at the fixture's Log, which outlives the views made in each
    // test.
    RecordingView(Log* l, std::string n, const Rect& f) : View(f), log(l), name(std::move(n)) {}
    Log* log;
    std::string name;
    bool passUp { false };
    // Returns passUp, so a view handles the touch by default; when passUp is true the base View
    // method runs, which forwards the touch to the next responder.
    bool record(const Touches& t)
    {
        log->push_back(name + ":" + phaseName(t.front().phase));
        return passUp;
    }
    // Each override logs first, then calls the base only when passUp is set.
    void touchesBegan(const Touches& t, const Event& e) override { if (record(t)) View::touchesBegan(t, e); }
    void touchesMoved(const Touches& t, const Event& e) override { if (record(t)) View::touchesMoved(t, e); }
    void touchesEnded(const Touches& t, const Event& e) override { if (record(t)) View::touchesEnded(t, e); }
    void touchesCancelled(const Touches& t, const Event& e) override { if (record(t)) View::touchesCancelled(t, e); }
};

// Recognizes when the finger has moved `threshold` points (0: at touch-up).
struct TestRecognizer : GestureRecognizer {
    // A threshold of 0 recognizes at touch-up; a positive one recognizes once the finger has moved
    // that far to the right.
    TestRecognizer(Log* l, std::string n, double t = 0) : log(l), name(std::move(n)), threshold(t) {}
    Log* log;
    std::string name;
    double threshold;
    // Returned by isPreventedByControls, which the Control view in the delegate test consults.
    bool preventedByControls { false };
    // Window location at touch-down; moves compare only their x against it.
    Point start;
    bool isPreventedByControls() const override { return preventedByControls; }
    void touchesBegan(const Touches& t, const Event&) override
    {
        log->push_back(name + ":began");
        start = t.front().locationInWindow;
    }
    void touchesMoved(const Touches& t, const Event&) override
    {
        log->push_back(name + ":moved");
        // Only rightward x distance counts. With start x 20 and threshold 30, a move to x 60
        // (distance 40) turns Possible into Began, and each later qualifying move reports Changed.
        if (threshold > 0 && t.front().locationInWindow.x - start.x >= threshold)
            setState(state() == State::Possible ? State::Began : State::Changed);
    }
    void touchesEnded(const Touches&, const Event&) override
    {
        log->push_back(name + ":ended");
        // With threshold 0 the gesture ends at touch-up regardless of movement; otherwise it ends
        // only if it already began, and fails if it never crossed the threshold.
        if (threshold == 0 || state() != State::Possible)
            setState(State::Ended);
        else
            setState(State::Failed);
    }
    void touchesCancelled(const Touches&, const Event&) override
    {
        log->push_back(name + ":cancelled");
        setState(State::Cancelled);
    }
};

class TouchDeliveryTest : public test::CoreFixture {
protected:
    // The window is 320×568, outer sits at its origin at 200×200, and inner sits at (10, 10) in
    // outer at 100×100, so window points from 10 to 110 on both axes hit inner.
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        outer = test::create<RecordingView>(&log, "outer", Rect { 0, 0, 200, 200 });
        inner = test::create<RecordingView>(&log, "inner", Rect { 10, 10, 100, 100 });
        window->addSubview(outer);
        outer->addSubview(inner);
    }
    // A tap sends began and ended at the same point without advancing the clock between them.
    void tap(Point p)
    {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    Log log;
    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingView> outer, inner;
};

TEST_F(TouchDeliveryTest, RecognizersFirstInnerToOuterThenHitView)
{
    // All three need 50 points of movement, but the test moves only 5, so each fails at touch-up
    // and the view receives every phase.
    auto rOuter = test::create<TestRecognizer>(&log, "rOuter", 50);
    auto rInner1 = test::create<TestRecognizer>(&log, "rInner1", 50);
    auto rInner2 = test::create<TestRecognizer>(&log, "rInner2", 50);
    outer->addGestureRecognizer(rOuter);
    inner->addGestureRecognizer(rInner1);
    inner->addGestureRecognizer(rInner2);
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Moved, { 25, 20 });
    window->sendTouch(TouchPhase::Ended, { 25, 20 });
    // Each phase reaches inner's recognizers in the order they were added, then outer's, and only
    // then the hit view.
    EXPECT_EQ(log, (Log { "rInner1:began", "rInner2:began", "rOuter:began", "inner:began",
                          "rInner1:moved", "rInner2:moved", "rOuter:moved", "inner:moved",
                          "rInner1:ended", "rInner2:ended", "rOuter:ended", "inner:ended" }));
    // Failed ones are reset once the sequence is over.
    EXPECT_EQ(rInner1->state(), GestureRecognizer::State::Possible);
    // A recognizer keeps a link to the view it was added to.
    EXPECT_EQ(rInner1->view(), inner);
}

TEST_F(TouchDeliveryTest, RecognizingCancelsTheViewsTouchesUnlessAskedNotTo)
{
    // Threshold 30: the first move reaches x 60, 40 points from the start at x 20, so the gesture
    // begins on that move.
    auto pan = test::create<TestRecognizer>(&log, "pan", 30);
    std::vector<GestureRecognizer::State> actions;
    pan->addAction([&](GestureRecognizer& r) { actions.push_back(r.state()); });
    outer->addGestureRecognizer(pan);
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Moved, { 60, 20 });
    window->sendTouch(TouchPhase::Moved, { 70, 20 });
    window->sendTouch(TouchPhase::Ended, { 70, 20 });
    // At the moment it begins, inner is sent cancelled and receives nothing more of the sequence,
    // while the recognizer keeps getting the rest.
    EXPECT_EQ(log, (Log { "pan:began", "inner:began", "pan:moved", "inner:cancelled", "pan:moved", "pan:ended" }));
    // The action runs on each state change after recognition: Began, Changed, then Ended.
    EXPECT_EQ(actions, (std::vector { GestureRecognizer::State::Began, GestureRecognizer::State::Changed,
                                      GestureRecognizer::State::Ended }));
    // After ending, the recognizer is back in Possible, ready for the next sequence.
    EXPECT_EQ(pan->state(), GestureRecognizer::State::Possible);

    log.clear();
    // With cancelling turned off, inner keeps receiving moved and ended alongside the recognizer.
    pan->setCancelsTouchesInView(false);
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Moved, { 60, 20 });
    window->sendTouch(TouchPhase::Ended, { 60, 20 });
    EXPECT_EQ(log, (Log { "pan:began", "inner:began", "pan:moved", "inner:moved", "pan:ended", "inner:ended" }));
}

TEST_F(TouchDeliveryTest, UnhandledTouchesClimbTheResponderChain)
{
    // inner passes its touches to its superview, outer, which handles them and stops the climb.
    inner->passUp = true;
    tap({ 20, 20 });
    EXPECT_EQ(log, (Log { "inner:began", "outer:began", "inner:ended", "outer:ended" }));

    // A controller placed between a view and its superview.
    struct Controller : Responder {
        Log* log;
        void touchesBegan(const Touches&, const Event&) override { log->push_back("controller:began"); }
    };
    auto controller = test::create<Controller>();
    controller->log = &log;
    // The override puts the controller next after inner; the controller handles the touch without
    // forwarding, so outer never sees it.
    inner->setNextResponderOverride(controller);
    log.clear();
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    EXPECT_EQ(log, (Log { "inner:began", "controller:began" }));
}

TEST_F(TouchDeliveryTest, DelegateControlsAndDisabledRecognizersAreLeftOut)
{
    auto refused = test::create<TestRecognizer>(&log, "refused");
    // The delegate admits only touches whose window x exceeds 50. These recognizers have threshold
    // 0, so they recognize at touch-up.
    refused->delegateShouldReceiveTouch = [](GestureRecognizer&, const Touch& t) { return t.locationInWindow.x > 50; };
    auto disabled = test::create<TestRecognizer>(&log, "disabled");
    // A disabled recognizer receives nothing at all.
    disabled->setEnabled(false);
    auto tapOnOuter = test::create<TestRecognizer>(&log, "tap");
    tapOnOuter->preventedByControls = true;
    // The tap recognizer is blocked by controls and does not cancel the view's touches.
    tapOnOuter->setCancelsTouchesInView(false);
    outer->addGestureRecognizer(refused);
    outer->addGestureRecognizer(disabled);
    outer->addGestureRecognizer(tapOnOuter);

    struct Control : RecordingView {
        using RecordingView::RecordingView;
        // A control that keeps away every ancestor recognizer which reports itself as prevented by
        // controls.
        bool preventsAncestorGesture(const GestureRecognizer& r) const override { return r.isPreventedByControls(); }
    };
    // The control sits at inner's origin, so in window coordinates it covers 10 to 20 on both
    // axes.
    auto control = test::create<Control>(&log, "control", Rect { 0, 0, 10, 10 });
    inner->addSubview(control);

    tap({ 15, 15 }); // on the control (inside inner): the tap recognizer is kept away
    // At x 15 the delegate also refuses, and the disabled recognizer stays silent, so only the
    // control logs.
    EXPECT_EQ(log, (Log { "control:began", "control:ended" }));
    log.clear();
    tap({ 60, 60 }); // on inner: the delegate lets the first one in, which recognizes and cancels
    // Both admitted recognizers recognize at touch-up; refused cancels touches in the view, so
    // inner receives cancelled instead of ended.
    EXPECT_EQ(log, (Log { "refused:began", "tap:began", "inner:began", "refused:ended", "tap:ended", "inner:cancelled" }));
}

TEST_F(TouchDeliveryTest, TapCountAndSequenceEdges)
{
    std::vector<int> counts;
    struct Counter : View {
        std::vector<int>* counts;
        void touchesEnded(const Touches& t, const Event&) override { counts->push_back(t.front().tapCount); }
    };
    // Placed at (0, 300) on the window, clear of outer and inner.
    auto counter = test::create<Counter>();
    counter->counts = &counts;
    counter->setFrame({ 0, 300, 100, 100 });
    window->addSubview(counter);
    tap({ 10, 310 });
    advance(0.2);
    tap({ 12, 312 });
    advance(0.2);
    tap({ 12, 312 });
    advance(1.0);
    tap({ 12, 312 });
    tap({ 80, 380 }); // too far away
    // Taps 0.2 s and 2 points apart count 1, 2, 3; after a 1.0 s pause the count restarts at 1,
    // and a tap 68 points away also restarts at 1.
    EXPECT_EQ(counts, (std::vector { 1, 2, 3, 1, 1 }));

    // Nothing hit: the sequence is dropped.
    log.clear();
    // x 500 lies outside the 320-point window, so nothing is hit; the ending over inner is not
    // delivered either.
    window->sendTouch(TouchPhase::Began, { 500, 500 });
    window->sendTouch(TouchPhase::Ended, { 20, 20 });
    EXPECT_TRUE(log.empty());
    // A new touch-down while one is open cancels the open one.
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    // The second touch-down arrives without an ending for the first.
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    EXPECT_EQ(log, (Log { "inner:began", "inner:cancelled", "inner:began" }));
    // The hit view stays the target even when the finger leaves it or the view is removed.
    log.clear();
    // The sequence opened just above is still in progress when inner leaves the tree.
    inner->removeFromSuperview();
    window->sendTouch(TouchPhase::Moved, { 300, 300 });
    window->sendTouch(TouchPhase::Ended, { 300, 300 });
    EXPECT_EQ(log, (Log { "inner:moved", "inner:ended" }));
}

} // namespace
