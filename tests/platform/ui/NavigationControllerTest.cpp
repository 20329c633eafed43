/*
 * Tests NavigationController's stack in several areas: the order of appearance callbacks on push
 * and pop, a push made during another push, pop-to-root, a controller being on one stack only, bar
 * hiding, the visible controller, layer transitions, tab bar hiding and rotation. Each
 * RecordingController writes "name:callback" entries into the fixture's shared log, so one CallLog
 * comparison checks the order across controllers. Animated pushes and pops finish only when
 * advance moves the fixture's clock.
 */
#include "ControllerFixture.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace {

using test::CallLog;
using test::RecordingController;
using namespace ui;

class NavigationControllerTest : public test::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        root = RecordingController::make(&log, "root");
        nav = NavigationController::create(root);
        window->setRootViewController(nav);
        // Cleared after the root is installed, so the root's own load and appear entries do not
        // show up in what the tests expect.
        log.clear();
    }
    std::shared_ptr<RecordingController> root;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationControllerTest, PushThenPopRunTheFourAppearanceCallbacksInOrder)
{
    auto next = RecordingController::make(&log, "next");
    nav->pushViewController(next, true);
    EXPECT_EQ(nav->topViewController(), next);
    EXPECT_EQ(next->navigationController(), nav);
    EXPECT_TRUE(inWindow(next));
    EXPECT_FALSE(inWindow(root));
    // An animated push sends the will-callbacks at once; the did-callbacks wait for the animation
    // to end.
    EXPECT_EQ(log, (CallLog { "next:didLoad", "next:willAppear", "root:willDisappear" }));
    advance(NavigationController::kPushDuration);
    EXPECT_EQ(log, (CallLog { "next:didLoad", "next:willAppear", "root:willDisappear", "root:didDisappear",
                       "next:didAppear" }));

    log.clear();
    auto popped = nav->popViewController(true);
    EXPECT_EQ(popped, next);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(log, (CallLog { "root:willAppear", "next:willDisappear" }));
    advance(NavigationController::kPushDuration);
    EXPECT_EQ(log, (CallLog { "root:willAppear", "next:willDisappear", "next:didDisappear", "root:didAppear" }));
    // A popped controller no longer reports a navigation controller, and only the root is left on
    // the stack.
    EXPECT_FALSE(next->navigationController());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationControllerTest, APushDuringAnAnimatedPushFinishesTheFirstOneFirst)
{
    auto a = RecordingController::make(&log, "a");
    auto b = RecordingController::make(&log, "b");
    nav->pushViewController(a, true);
    nav->pushViewController(b, true);
    // The second push waits until the first push's did-callbacks have run, so the entries for a
    // and b never interleave.
    advance(1);
    EXPECT_EQ(log, (CallLog { "a:didLoad", "a:willAppear", "root:willDisappear", "root:didDisappear", "a:didAppear",
                       "b:didLoad", "b:willAppear", "a:willDisappear", "a:didDisappear", "b:didAppear" }));
}

TEST_F(NavigationControllerTest, PopToRootSkipsTheCoveredScreensAndTheRootStays)
{
    auto a = RecordingController::make(&log, "a");
    auto b = RecordingController::make(&log, "b");
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    log.clear();
    auto popped = nav->popToRootViewController(false);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], a);
    EXPECT_EQ(popped[1], b);
    // a was covered and gets no callbacks; only b, the top, and root, the new top, are told.
    EXPECT_EQ(log, (CallLog { "root:willAppear", "b:willDisappear", "b:didDisappear", "root:didAppear" }));
    EXPECT_FALSE(a->parentViewController());
    // With only the root left, pop gives null and pop-to-root gives an empty list.
    EXPECT_EQ(nav->popViewController(false), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(false).empty());
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationControllerTest, AControllerCanBeOnOnlyOneStack)
{
    auto a = RecordingController::make(&log, "a");
    nav->pushViewController(a, false);
    // Pushing a controller that is already on a stack, again here or onto another stack, is
    // ignored: the sizes stay 2 and 0.
    nav->pushViewController(a, false);
    auto other = NavigationController::create();
    other->pushViewController(a, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(other->viewControllers().empty());
}

TEST_F(NavigationControllerTest, HiddenBarGivesTheWholeViewToTheTopScreen)
{
    auto inWindowCoordinates = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
    // The bar takes the top 64 points, leaving 568 - 64 = 504.
    EXPECT_EQ(inWindowCoordinates(root->view()), Rect(0, 64, 320, 504));
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(inWindowCoordinates(root->view()), Rect(0, 0, 320, 568));
}

TEST_F(NavigationControllerTest, VisibleControllerIsWhatTheContainerPresents)
{
    EXPECT_EQ(nav->visibleViewController(), root);
    auto modal = RecordingController::make(&log, "modal");
    root->presentViewController(modal, false);
    EXPECT_EQ(nav->visibleViewController(), modal);
    // topViewController stays the top of the stack while visibleViewController follows the modal
    // presented over it.
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationControllerTest, ALayerTransitionPlaysOverAPlainPush)
{
    Transition fade;
    fade.type = Transition::kFade;
    fade.duration = 0.5;
    fade.timing = TimingFunction::EaseOut;
    Animation::addTransition(nav->view(), fade);
    auto tabs = RecordingController::make(&log, "tabs");
    nav->pushViewController(tabs, false);
    // Not animated: the screens are told at once; the effect plays on.
    EXPECT_EQ(log, (CallLog { "tabs:didLoad", "tabs:willAppear", "root:willDisappear", "root:didDisappear", "tabs:didAppear" }));
    auto playing = Animation::transition(nav->view().get());
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->type, "fade");
    EXPECT_EQ(playing->timing, TimingFunction::EaseOut);
    // The fade lasts 0.5 seconds: after 0.49 it is still playing, and 0.01 more ends it.
    advance(0.49);
    EXPECT_TRUE(Animation::transition(nav->view().get()));
    advance(0.01);
    EXPECT_FALSE(Animation::transition(nav->view().get()));
}

TEST_F(NavigationControllerTest, APushedScreenThatAsksHidesTheTabBarWhileOnTheStack)
{
    // With the outer bar hidden, the tab controller fills the 568-point window, so the 50-point
    // tab bar is the only height taken off below.
    nav->setNavigationBarHidden(true);
    auto home = RecordingController::make(&log, "home");
    auto homeNav = NavigationController::create(home);
    homeNav->setNavigationBarHidden(true);
    auto live = RecordingController::make(&log, "live");
    auto tabs = TabBarController::create();
    tabs->setViewControllers({ homeNav, live });
    nav->pushViewController(tabs, false);
    EXPECT_EQ(home->tabBarController(), tabs);
    EXPECT_EQ(home->navigationController(), homeNav);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(home->view()->frame().height(), 568 - 50);

    auto detail = RecordingController::make(&log, "detail");
    detail->setHidesBottomBarWhenPushed(true);
    // The tab bar hides as soon as the push starts, before its animation ends.
    homeNav->pushViewController(detail, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(detail->view()->frame().height(), 568);
    // Another tab shows the bar; back on this one it hides again.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(tabs->isTabBarHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(tabs->isTabBarHidden());

    // Popping back to home shows the bar again and gives home its height back.
    homeNav->popViewController(true);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(home->view()->frame().height(), 568 - 50);
}

TEST_F(NavigationControllerTest, RotationFollowsTheTopScreenButTheStackStaysPortrait)
{
    struct Turning : RecordingController {
        using RecordingController::RecordingController;
        // Refuses rotation while listing every orientation, so the stack's answer can be seen to
        // follow the top's shouldAutorotate but not its orientations.
        bool shouldAutorotate() const override { return false; }
    };
    auto turning = std::make_shared<Turning>(&log, "turning");
    turning->orientations = InterfaceOrientationMask::All;
    EXPECT_TRUE(nav->shouldAutorotate());
    nav->pushViewController(turning, false);
    EXPECT_FALSE(nav->shouldAutorotate());
    EXPECT_EQ(nav->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
}

} // namespace
