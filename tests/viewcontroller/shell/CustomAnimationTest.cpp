/*
 * Tests the helpers that push, pop, present and dismiss a controller under a transition. The type,
 * subtype and timing given to a push are stored on the calling controller and reused when it pops.
 * The fixture places a root inside a navigation controller on a 320 by 568 window. Each test reads
 * the last transition added to the navigation controller's view.
 */
#include "viewcontroller/shell/CustomAnimation.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

class CustomAnimationTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Resets the shared application before and after each test so no window from another test
        // stays attached.
        ui::Application::sharedApplication().reset();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        root = ui::ViewController::create();
        navigation = ui::NavigationController::create(root);
        window->setRootViewController(navigation);
    }
    void TearDown() override
    {
        window.reset();
        ui::Application::sharedApplication().reset();
        CoreFixture::TearDown();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(CustomAnimationTest, PushWithNothingStoredEasesInAndOutWithoutSubtype)
{
    auto next = ui::ViewController::create();
    // With no values given, the push eases in and out, has an empty subtype and lasts 0.2 seconds.
    presentNavVCAnimation(*root, next);
    EXPECT_EQ(navigation->topViewController(), next);
    auto transition = ui::Animation::transition(navigation->view().get());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->timing, ui::TimingFunction::EaseInEaseOut);
    EXPECT_TRUE(transition->subtype.empty());
    EXPECT_DOUBLE_EQ(transition->duration, 0.2);
}

TEST_F(CustomAnimationTest, StoredValuesAreUsedByTheLaterPushAndPop)
{
    auto first = ui::ViewController::create();
    // The values are stored on root, the controller that pushed, and this push lasts 0.4 seconds.
    presentNavVCAnimation(*root, first, ui::Transition::kPush, ui::Transition::kFromRight, ui::TimingFunction::Linear);
    EXPECT_EQ(typeAnimation(*root), ui::Transition::kPush);
    EXPECT_EQ(subTypeAnimation(*root), ui::Transition::kFromRight);
    EXPECT_EQ(mediaTimimgFunction(*root), ui::TimingFunction::Linear);
    auto transition = ui::Animation::transition(navigation->view().get());
    ASSERT_TRUE(transition);
    EXPECT_DOUBLE_EQ(transition->duration, 0.4);
    // Lets the push finish before the pop starts.
    advance(1);

    // The pop reuses root's stored type and subtype and lasts 0.5 seconds.
    dismissNavVCAnimation(*root);
    EXPECT_EQ(navigation->topViewController(), root);
    transition = ui::Animation::transition(navigation->view().get());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->type, ui::Transition::kPush);
    EXPECT_EQ(transition->subtype, ui::Transition::kFromRight);
    EXPECT_DOUBLE_EQ(transition->duration, 0.5);

    // Another controller has nothing stored.
    EXPECT_TRUE(typeAnimation(*first).empty());
    EXPECT_FALSE(mediaTimimgFunction(*first));
}

TEST_F(CustomAnimationTest, PresentAndDismissModallyUnderATransition)
{
    auto modal = ui::ViewController::create();
    // An empty subtype and no timing are passed explicitly.
    presentVCAnimation(*root, modal, ui::Transition::kMoveIn, "", std::nullopt);
    EXPECT_TRUE(modal->presentingViewController());
    // Two seconds let the presentation end before dismissing, and again let the dismissal end.
    advance(2);
    dismissVCAnimation(*root);
    advance(2);
    EXPECT_FALSE(modal->presentingViewController());

    // Outside a navigation container a push is refused, not a crash.
    auto loose = ui::ViewController::create();
    // loose is in no navigation controller; the push and pop calls must return without crashing.
    presentNavVCAnimation(*loose, ui::ViewController::create());
    dismissNavVCAnimation(*loose);
}

} // namespace
