/*
 * Tests tap and pan recognizers on a 200 x 200 view at 20,40 inside a window, fed synthetic
 * touches on the fixture's manual clock. Timeouts and velocities follow from advance, so each test
 * controls time exactly. The checks cover double taps alongside single taps, and taps failing by
 * time, distance, movement or touch count. They also cover delegate filtering and a pan's states,
 * translation, scale and velocity.
 */
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui;
using State = GestureRecognizer::State;

class GestureRecognizersTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        target = View::create({ 20, 40, 200, 200 });
        window->addSubview(target);
    }
    void tap(Point p)
    {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    // Each Moved comes 0.01 s after the one before; Ended follows at the last point with no
    // further advance.
    void drag(std::vector<Point> path)
    {
        window->sendTouch(TouchPhase::Began, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            advance(0.01);
            window->sendTouch(TouchPhase::Moved, path[i]);
        }
        window->sendTouch(TouchPhase::Ended, path.back());
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> target;
};

TEST_F(GestureRecognizersTest, ADoubleTapAlsoDeliversTwoSingleTaps)
{
    int singles = 0, doubles = 0;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { ++singles; });
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);

    // The single recognizer fires on each tap while the double waits in Possible. The second tap
    // within 0.2 s fires both, and the double is back in Possible afterwards.
    tap({ 50, 50 });
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(twice->state(), State::Possible);
    advance(0.2);
    tap({ 52, 51 });
    EXPECT_EQ(singles, 2);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(twice->state(), State::Possible);
}

TEST_F(GestureRecognizersTest, TapsTooFarApartInTimeOrPlaceOrMovingFingersAreNoDoubleTap)
{
    int doubles = 0;
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    target->addGestureRecognizer(twice);

    tap({ 50, 50 });
    // Past kMaxTapInterval the pending double tap gives up on its own, with no touch needed.
    advance(TapGestureRecognizer::kMaxTapInterval + 0.01);
    EXPECT_EQ(twice->state(), State::Possible); // gave up and reset itself
    tap({ 50, 50 });
    EXPECT_EQ(doubles, 0);
    // The tap above started a fresh attempt; a second one far away fails it.
    tap({ 180, 180 });
    EXPECT_EQ(doubles, 0);

    advance(1);
    // The drag is no tap; afterwards the first tap at 80,50 alone fires nothing, and the second
    // completes a fresh double tap.
    drag({ { 50, 50 }, { 80, 50 } });
    tap({ 80, 50 });
    EXPECT_EQ(doubles, 0);
    tap({ 80, 50 });
    EXPECT_EQ(doubles, 1);
}

TEST_F(GestureRecognizersTest, ATwoFingerTapNeverRecognizesFromOneFinger)
{
    int taps = 0;
    auto tapTwo = TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; });
    tapTwo->setNumberOfTouchesRequired(2);
    target->addGestureRecognizer(tapTwo);
    // One finger only, so the two-touch recognizer never recognizes and stays in Possible.
    tap({ 50, 50 });
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(tapTwo->state(), State::Possible);
}

TEST_F(GestureRecognizersTest, DelegateCanKeepTouchesAway)
{
    int taps = 0;
    auto t = TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; });
    // The delegate filters by window x: the tap at 50 is kept from the recognizer, the one at 150
    // reaches it.
    t->delegateShouldReceiveTouch = [](GestureRecognizer&, const Touch& touch) { return touch.locationInWindow.x > 100; };
    target->addGestureRecognizer(t);
    tap({ 50, 50 });
    EXPECT_EQ(taps, 0);
    tap({ 150, 50 });
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureRecognizersTest, PanReportsTranslationThroughItsStates)
{
    auto pan = PanGestureRecognizer::create();
    std::vector<State> states;
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer& r) {
        states.push_back(r.state());
        translations.push_back(static_cast<PanGestureRecognizer&>(r).translationInView(target.get()));
    });
    target->addGestureRecognizer(pan);

    // The 5-point step to 55,50 reports nothing. The pan begins at 70,60 with translation 20,10,
    // measured from where the touch started at 50,50. Ended, at the last point, repeats 40,30.
    drag({ { 50, 50 }, { 55, 50 }, { 70, 60 }, { 90, 80 } });
    EXPECT_EQ(states, (std::vector { State::Began, State::Changed, State::Ended }));
    EXPECT_EQ(translations, (std::vector { Point(20, 10), Point(40, 30), Point(40, 30) }));
    EXPECT_EQ(pan->state(), State::Possible);
}

TEST_F(GestureRecognizersTest, PanTranslationCanBeResetAndIsMeasuredInTheViewsScale)
{
    auto pan = PanGestureRecognizer::create();
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        translations.push_back(p.translationInView(target.get()));
        // As a dragging screen does: take the step, start again from zero.
        p.setTranslation({}, target.get());
    });
    // Scaled by 2, a 20-point finger step is 10 view points. Zeroing the translation in each
    // action makes every value the step since the last call: 20,0 becomes 10,0 and 20,10 becomes
    // 10,5, while Ended, at the same point, gives 0,0.
    target->setTransform(AffineTransform::scale(2, 2));
    target->addGestureRecognizer(pan);
    drag({ { 100, 100 }, { 120, 100 }, { 140, 110 } });
    // Twice the size on screen: finger points are half as many view points.
    EXPECT_EQ(translations, (std::vector { Point(10, 0), Point(10, 5), Point(0, 0) }));
}

TEST_F(GestureRecognizersTest, PanVelocityIsMeasuredOverTheLastMomentAndCapped)
{
    struct Move {
        double after; // seconds since the previous event
        double x;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        double velocity; // points per second, along x, as the finger lifts
    };
    const double frame = 1.0 / 60;
    // Expected values follow from the start at x 50. Steady: 10 points per frame is 600. Late
    // event: 50 points over 4 frames, since all of it falls within the last tenth of a second.
    // Slow then fast: only 70 to 170 over 2 frames counts. Microseconds apart: the cap. One event:
    // 10 points in one frame is 600.
    const std::vector<Case> cases {
        { "steady, 10 points a frame", { { frame, 60 }, { frame, 70 }, { frame, 80 }, { frame, 90 } }, 600 },
        // The last two events a millisecond apart would make it 10,000.
        { "a late event just after the one before",
            { { frame, 60 }, { frame, 70 }, { frame, 80 }, { frame - 0.001, 90 }, { 0.001, 100 } }, 50 / (4 * frame) },
        // Only what moved in the last tenth of a second counts.
        { "slow, then fast", { { 0.5, 60 }, { 0.5, 70 }, { frame, 120 }, { frame, 170 } }, 100 / (2 * frame) },
        { "events microseconds apart", { { 1e-6, 60 }, { 1e-6, 70 }, { 1e-6, 80 } }, PanGestureRecognizer::kMaximumVelocity },
        { "one event only after the touch", { { frame, 60 } }, 600 },
    };
    // Each case gets a new recognizer, removed at the end so that the next case's touches do not
    // reach it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pan = PanGestureRecognizer::create();
        Point velocity;
        pan->addAction([&](GestureRecognizer& r) {
            // Velocity is read once, as the finger lifts.
            if (r.state() == State::Ended)
                velocity = static_cast<PanGestureRecognizer&>(r).velocityInView(nullptr);
        });
        target->addGestureRecognizer(pan);
        window->sendTouch(TouchPhase::Began, { 50, 100 });
        double x = 50;
        for (const Move& move : c.moves) {
            advance(move.after);
            x = move.x;
            window->sendTouch(TouchPhase::Moved, { x, 100 });
        }
        window->sendTouch(TouchPhase::Ended, { x, 100 });
        // The tolerance is relative to the expected value.
        EXPECT_NEAR(velocity.x, c.velocity, c.velocity * 1e-6);
        EXPECT_EQ(velocity.y, 0);
        target->removeGestureRecognizer(pan.get());
    }
}

TEST_F(GestureRecognizersTest, PanFailsWithoutMovementAndIsCancelledWithItsSequence)
{
    auto pan = PanGestureRecognizer::create();
    std::vector<State> states;
    pan->addAction([&](GestureRecognizer& r) { states.push_back(r.state()); });
    target->addGestureRecognizer(pan);
    // A tap without movement never begins the pan, so no action runs.
    tap({ 50, 50 });
    EXPECT_TRUE(states.empty());

    window->sendTouch(TouchPhase::Began, { 50, 50 });
    window->sendTouch(TouchPhase::Moved, { 80, 50 });
    // Once begun, a cancelled touch sequence reports Cancelled rather than Ended.
    window->sendTouch(TouchPhase::Cancelled, { 80, 50 });
    EXPECT_EQ(states, (std::vector { State::Began, State::Cancelled }));
}

} // namespace
