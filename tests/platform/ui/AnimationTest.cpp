/*
 * Tests the Animation helpers in two modes. In the default headless mode, blocks apply their end
 * values at once and only the completion waits on the test clock, which advance moves; rotations
 * and transitions are markers queried by view pointer. PlayedAnimationTest turns playing on with a
 * key window, so presentation and transitionFrame report the value shown at a given time,
 * interpolated on the timing curves that are checked separately. PulsingHalo is checked for its
 * size, placement, pulsing state and touch pass-through.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/PulsingHalo.h"
#include "platform/ui/TimingFunction.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace ui;

class AnimationTest : public test::CoreFixture {};

TEST_F(AnimationTest, EndValuesApplyAtOnceAndTheCompletionWaitsForTheDuration)
{
    auto v = View::create({ 0, 0, 10, 10 });
    std::vector<bool> finished;
    Animation::animate(0.3, [&] {
        v->setFrame({ 5, 5, 20, 20 });
        v->setAlpha(0);
        v->setHidden(true);
        v->setTransform(AffineTransform::scale(2, 2));
    }, [&](bool done) { finished.push_back(done); });
    // The setters inside the block take effect immediately, so the model already holds the end
    // values.
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_TRUE(v->isHidden());
    EXPECT_EQ(v->transform(), AffineTransform::scale(2, 2));
    // The completion is due at 0.3 seconds: nothing has run at 0.29, and true arrives at 0.30.
    advance(0.29);
    EXPECT_TRUE(finished.empty());
    advance(0.01);
    EXPECT_EQ(finished, (std::vector { true }));

    // Zero duration (and a delay) still completes on a later turn.
    Animation::animate(0, [] {}, [&](bool done) { finished.push_back(done); });
    // A zero duration still defers the completion; it runs only after the clock has been turned
    // once.
    EXPECT_EQ(finished.size(), 1u);
    advance(0);
    EXPECT_EQ(finished.size(), 2u);
    // A delay of 0.5 plus a duration of 0.2 puts the completion at 0.70, not 0.69.
    Animation::animate(0.2, 0.5, [] {}, [&](bool done) { finished.push_back(done); });
    advance(0.69);
    EXPECT_EQ(finished.size(), 2u);
    advance(0.01);
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(AnimationTest, EndlessRotationIsAMarkerThatStopsAndDiesWithItsView)
{
    auto spinner = View::create({ 0, 0, 28, 28 });
    EXPECT_FALSE(Animation::isRotating(spinner.get()));
    Animation::startRotation(spinner, 1.0);
    // Headless, a rotation never changes the transform, even after 100 seconds; it only records
    // its period.
    advance(100);
    EXPECT_EQ(Animation::rotationPeriod(spinner.get()), 1.0);
    EXPECT_TRUE(spinner->transform().isIdentity());
    // Starting again on a spinning view replaces the period instead of adding a second rotation.
    Animation::startRotation(spinner, 1.5);
    EXPECT_EQ(Animation::rotationPeriod(spinner.get()), 1.5);
    Animation::stopRotation(spinner.get());
    EXPECT_FALSE(Animation::isRotating(spinner.get()));

    Animation::startRotation(spinner, 1.0);
    const View* old = spinner.get();
    spinner.reset();
    // The rotation is tied to the view's lifetime: once the view is freed, its old pointer no
    // longer reports rotating.
    EXPECT_FALSE(Animation::isRotating(old));
}

TEST_F(AnimationTest, ATransitionPlaysForItsDurationAtItsSpeedUnlessKept)
{
    auto v = View::create({ 0, 0, 10, 10 });
    Transition slow;
    slow.type = Transition::kMoveIn;
    slow.subtype = Transition::kFromRight;
    slow.duration = 0.5;
    slow.speed = 0.5;
    // A duration of 0.5 at speed 0.5 plays for 1.0 second of clock time, so the transition is
    // present at 0.99 and gone at 1.00.
    Animation::addTransition(v, slow);
    advance(0.99);
    ASSERT_TRUE(Animation::transition(v.get()));
    // kFromRight is stored as the string "fromRight".
    EXPECT_EQ(Animation::transition(v.get())->subtype, "fromRight");
    advance(0.01);
    EXPECT_FALSE(Animation::transition(v.get()));

    Transition kept;
    // A transition kept on completion remains after any wait until removeAllAnimations clears it.
    kept.removedOnCompletion = false;
    Animation::addTransition(v, kept);
    advance(5);
    EXPECT_TRUE(Animation::transition(v.get()));
    Animation::removeAllAnimations(v.get());
    EXPECT_FALSE(Animation::transition(v.get()));

    // A newer transition is not cut short by the older one's end.
    Animation::addTransition(v, Transition {});
    advance(0.2);
    Transition second;
    second.duration = 0.25;
    // This replaces the default transition 0.2 seconds in; 0.1 seconds later the newer one must
    // still be attached.
    Animation::addTransition(v, second);
    advance(0.1);
    EXPECT_TRUE(Animation::transition(v.get()));
}

TEST_F(AnimationTest, PulsingHaloSizesToItsRadiusAroundItsCentreAndLetsTouchesThrough)
{
    auto root = View::create({ 0, 0, 320, 568 });
    auto button = View::create({ 115, 400, 90, 90 });
    root->addSubview(button);
    auto halo = PulsingHalo::create();
    halo->setHaloCount(3);
    halo->setRadius(160);
    halo->setStartRadiusFraction(0.3);
    halo->setHaloColor(Color(0, 0.5, 1, 1));
    // The button's centre is 160,445, so a radius of 160 gives a 320-square frame starting at
    // 0,285.
    halo->setCenter(button->center());
    EXPECT_FALSE(halo->isPulsing());
    root->insertSubviewBelow(halo, button.get());
    // Pulsing starts when the halo gets a superview and stops when it is removed.
    EXPECT_TRUE(halo->isPulsing());
    EXPECT_EQ(halo->frame(), Rect(0, 285, 320, 320));
    EXPECT_EQ(root->subviews().front(), halo);
    // 10,300 lies inside the halo, yet the hit test returns root, so touches pass through the
    // halo.
    EXPECT_EQ(root->hitTest({ 10, 300 }), root);
    halo->removeFromSuperview();
    EXPECT_FALSE(halo->isPulsing());
}

TEST_F(AnimationTest, TimingCurvesRunFromStartToEndAsThePhonesDo)
{
    struct Case {
        TimingFunction timing;
        double atHalf;
    };
    // Values at half time of the phone's curves (cubic Beziers).
    const std::vector<Case> cases { { TimingFunction::Linear, 0.5 }, { TimingFunction::EaseInEaseOut, 0.5 },
        { TimingFunction::EaseIn, 0.3153 }, { TimingFunction::EaseOut, 0.6847 }, { TimingFunction::Default, 0.8024 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.timing));
        // At time 0 every curve is exactly 0, and at 1 it is within 1e-9 of 1.
        EXPECT_DOUBLE_EQ(timingProgress(c.timing, 0), 0);
        EXPECT_NEAR(timingProgress(c.timing, 1), 1, 1e-9);
        EXPECT_NEAR(timingProgress(c.timing, 0.5), c.atHalf, 1e-3);
        double last = 0;
        // Sampled at 100 steps, progress never falls by more than 1e-9, so each curve is
        // non-decreasing.
        for (int i = 1; i <= 100; ++i) {
            const double now = timingProgress(c.timing, i / 100.0);
            EXPECT_GE(now, last - 1e-9);
            last = now;
        }
        // Outside its time an animation is at its start or its end.
        EXPECT_DOUBLE_EQ(timingProgress(c.timing, -3), 0);
        EXPECT_NEAR(timingProgress(c.timing, 7), 1, 1e-9);
        // A NaN time is treated like a time past the end and gives 1.
        EXPECT_NEAR(timingProgress(c.timing, std::nan("")), 1, 1e-9);
    }
}

class PlayedAnimationTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        test::CoreFixture::SetUp();
        // Animations play only while this is on; TearDown turns it off again so headless tests are
        // unaffected.
        Animation::setPlaysAnimations(true);
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        Animation::setPlaysAnimations(false);
        test::CoreFixture::TearDown();
    }
    // The fixture clock's current time, used as the base for presentation queries.
    double now() { return clock().now(); }
    std::shared_ptr<Window> window;
};

TEST_F(PlayedAnimationTest, ABlockMovesAViewFromWhereItShowedToItsNewValuesOnTheCurve)
{
    auto box = View::create({ 0, 0, 100, 100 });
    box->setBackgroundColor(Color::black());
    window->addSubview(box);
    Animation::animate(1.0, [&] {
        box->setFrame({ 100, 200, 100, 100 });
        box->setAlpha(0);
        box->setBackgroundColor(Color::white());
    });
    // The model is at its end at once, as headless.
    EXPECT_EQ(box->frame(), Rect(100, 200, 100, 100));
    EXPECT_EQ(box->alpha(), 0);

    const double start = now();
    auto shown = Animation::presentation(*box, start);
    // At the start the old values are shown: centre 50,50 of the 100-square frame at the origin,
    // and alpha 1.
    EXPECT_EQ(shown.center, Point(50, 50));
    EXPECT_EQ(shown.alpha, 1);
    // The centre moves from 50,50 to 150,250, so halfway it is 100,150; alpha 1 to 0 gives 0.5,
    // and black to white gives red 0.5.
    shown = Animation::presentation(*box, start + 0.5);
    EXPECT_NEAR(shown.center.x, 100, 1e-6); // half way on ease-in-ease-out
    EXPECT_NEAR(shown.center.y, 150, 1e-6);
    EXPECT_NEAR(shown.alpha, 0.5, 1e-6);
    EXPECT_NEAR(shown.backgroundColor.r, 0.5, 1e-6);
    shown = Animation::presentation(*box, start + 0.25);
    EXPECT_LT(shown.alpha, 1);
    EXPECT_GT(shown.alpha, 0.75); // slow at the start
    EXPECT_TRUE(Animation::isAnimating(*box, start + 0.9));
    // The animation counts as over at exactly its duration.
    EXPECT_FALSE(Animation::isAnimating(*box, start + 1.0));
    EXPECT_EQ(Animation::presentation(*box, start + 1.0).center, Point(150, 250));

    // A delayed block shows its start until its delay is over.
    auto late = View::create({ 0, 0, 10, 10 });
    window->addSubview(late);
    Animation::animate(1.0, 2.0, [&] { late->setAlpha(0); }, {});
    // With a delay of 2.0, 1.5 seconds still shows alpha 1; at 2.5 the one-second fade is halfway,
    // giving alpha 0.5.
    EXPECT_EQ(Animation::presentation(*late, now() + 1.5).alpha, 1);
    EXPECT_NEAR(Animation::presentation(*late, now() + 2.5).alpha, 0.5, 1e-6);
}

TEST_F(PlayedAnimationTest, ANewValueSetWithoutAnimationEndsTheAnimationOfThatProperty)
{
    auto box = View::create({ 0, 0, 100, 100 });
    window->addSubview(box);
    Animation::animate(1.0, [&] {
        box->setAlpha(0);
        box->setCenter({ 200, 200 });
    });
    // Setting alpha outside a block ends only the alpha animation and leaves the centre animation
    // running.
    box->setAlpha(0.8);
    // The centre runs from 50,50 to 200,200, so at 0.5 seconds x is 125.
    const auto shown = Animation::presentation(*box, now() + 0.5);
    EXPECT_EQ(shown.alpha, 0.8);
    EXPECT_NEAR(shown.center.x, 125, 1e-6); // the move goes on

    // A second block starts from where the first one had it.
    advance(0.5);
    Animation::animate(1.0, [&] { box->setCenter({ 0, 0 }); });
    // The new move starts from the presented 125, not from the model's 200.
    EXPECT_NEAR(Animation::presentation(*box, now()).center.x, 125, 1e-6);

    // Views outside the key window, and headless runs, jump to the end.
    auto loose = View::create({ 0, 0, 10, 10 });
    Animation::animate(1.0, [&] { loose->setAlpha(0); });
    // loose is in no window, so it shows its end value at once.
    EXPECT_EQ(Animation::presentation(*loose, now()).alpha, 0);
    Animation::setPlaysAnimations(false);
    auto other = View::create({ 0, 0, 10, 10 });
    window->addSubview(other);
    Animation::animate(1.0, [&] { other->setAlpha(0); });
    // With playing off, even a view in the key window gets no animation.
    EXPECT_FALSE(Animation::isAnimating(*other, now()));
}

TEST_F(PlayedAnimationTest, SpinnersTurnWithTheClockAndTransitionsPlayOnTheirCurve)
{
    auto spinner = View::create({ 0, 0, 20, 20 });
    window->addSubview(spinner);
    Animation::startRotation(spinner, 2.0);
    const double start = now();
    const auto quarter = Animation::presentation(*spinner, start + 0.5).transform;
    // With a period of 2.0, after 0.5 seconds the spinner has turned a quarter, pi/2 radians, read
    // from the transform's a and b.
    EXPECT_NEAR(std::atan2(quarter.b, quarter.a), M_PI / 2, 1e-9);
    EXPECT_TRUE(Animation::isAnimating(*spinner, start + 100));
    Animation::stopRotation(spinner.get());
    EXPECT_TRUE(Animation::presentation(*spinner, start + 0.5).transform.isIdentity());

    auto pane = View::create({ 0, 0, 100, 100 });
    window->addSubview(pane);
    std::shared_ptr<Image> picture = Image::filled(2, 2, Color::red());
    // The snapshot source is read when the transition is added, so clearing it right after still
    // leaves picture as the from image.
    Animation::setTransitionSnapshotSource([&](const View&) { return picture; });
    Transition push;
    push.type = Transition::kPush;
    push.subtype = Transition::kFromRight;
    push.duration = 0.5;
    push.speed = 0.5;
    push.timing = TimingFunction::EaseOut;
    Animation::addTransition(pane, push);
    Animation::setTransitionSnapshotSource({});
    auto frame = Animation::transitionFrame(*pane, now() + 0.5);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->from, picture);
    // Speed 0.5 stretches 0.5 seconds to 1.0, so 0.5 seconds in is half its time, and progress is
    // the ease-out value at 0.5.
    EXPECT_NEAR(frame->progress, timingProgress(TimingFunction::EaseOut, 0.5), 1e-9); // played at half speed
    EXPECT_TRUE(Animation::isAnimating(*pane, now() + 0.99));
    // After the full second the transition has ended and no frame is returned.
    advance(1.0);
    EXPECT_FALSE(Animation::transitionFrame(*pane, now()));
}

} // namespace
