#include "platform/ui/Animation.h"
#include "platform/ui/PulsingHalo.h"
#include "platform/ui/View.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_TRUE(v->isHidden());
    EXPECT_EQ(v->transform(), AffineTransform::scale(2, 2));
    advance(0.29);
    EXPECT_TRUE(finished.empty());
    advance(0.01);
    EXPECT_EQ(finished, (std::vector { true }));

    // Zero duration (and a delay) still completes on a later turn.
    Animation::animate(0, [] {}, [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(finished.size(), 1u);
    advance(0);
    EXPECT_EQ(finished.size(), 2u);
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
    advance(100);
    EXPECT_EQ(Animation::rotationPeriod(spinner.get()), 1.0);
    EXPECT_TRUE(spinner->transform().isIdentity());
    Animation::startRotation(spinner, 1.5);
    EXPECT_EQ(Animation::rotationPeriod(spinner.get()), 1.5);
    Animation::stopRotation(spinner.get());
    EXPECT_FALSE(Animation::isRotating(spinner.get()));

    Animation::startRotation(spinner, 1.0);
    const View* old = spinner.get();
    spinner.reset();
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
    Animation::addTransition(v, slow);
    advance(0.99);
    ASSERT_TRUE(Animation::transition(v.get()));
    EXPECT_EQ(Animation::transition(v.get())->subtype, "fromRight");
    advance(0.01);
    EXPECT_FALSE(Animation::transition(v.get()));

    Transition kept;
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
    halo->setCenter(button->center());
    EXPECT_FALSE(halo->isPulsing());
    root->insertSubviewBelow(halo, button.get());
    EXPECT_TRUE(halo->isPulsing());
    EXPECT_EQ(halo->frame(), Rect(0, 285, 320, 320));
    EXPECT_EQ(root->subviews().front(), halo);
    EXPECT_EQ(root->hitTest({ 10, 300 }), root);
    halo->removeFromSuperview();
    EXPECT_FALSE(halo->isPulsing());
}

} // namespace
