/*
 * Tests SPViewController, the base screen whose view holds a container (rootView). When the status
 * bar shows on a new enough system, the container sits below a 20-point strip. When the bar is
 * hidden, the container is the whole view. On an older system, it starts at the top. The fixture
 * makes a 320 by 568 key window and resets the shared application, in both SetUp and TearDown,
 * because status bar state and the configured system version are global and would carry into the
 * next test. Further tests cover background taps, the portrait-only orientation, the copied link
 * object, and how goBack chooses between popping and dismissing.
 */
#include "viewcontroller/shell/SPViewController.h"

#include "model/LMQLink.h"
#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "view/TouchView.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ui::Rect;

class SPViewControllerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Clears status bar state left by an earlier test; the layout reads it when the view
        // loads.
        ui::Application::sharedApplication().reset();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        ui::Application::sharedApplication().reset();
        // Undoes any system version a test set through useSystemVersion.
        core::Config::reload();
        CoreFixture::TearDown();
    }
    void useSystemVersion(const char* version)
    {
        // Copies the current config and changes only its version, so every other setting stays as
        // it was.
        auto config = core::Config::current();
        config.systemVersion = version;
        core::Config::set(config);
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(SPViewControllerTest, WithTheStatusBarShownTheContainerSitsBelowAWhiteStrip)
{
    auto screen = SPViewController::create();
    // Asking for the view loads it, which builds the container and the strip.
    screen->view();
    ASSERT_TRUE(screen->rootView());
    EXPECT_EQ(screen->mainScreen(), (Rect { 0, 0, 320, 568 }));
    // The strip takes 20 of the 568 points: the origin is at y 20 and the height is 568 - 20 =
    // 548.
    EXPECT_EQ(screen->showScreen(), (Rect { 0, 20, 320, 548 }));
    EXPECT_EQ(screen->rootView()->frame(), screen->showScreen());
    // The container does not clip in this layout; in both of the other layouts it does.
    EXPECT_FALSE(screen->rootView()->clipsToBounds());
    EXPECT_EQ(screen->rootView()->superview(), screen->view());
    ASSERT_TRUE(screen->statusBgView());
    EXPECT_EQ(screen->statusBgView()->frame(), (Rect { 0, 0, 320, 20 }));
    // The strip lies over the container.
    EXPECT_EQ(screen->view()->subviews().back(), screen->statusBgView());
    EXPECT_FLOAT_EQ(screen->statusFrameHeight(), 20.f);
    // The container reports touches to the screen itself; this is how background taps reach
    // setClickBGBlock.
    EXPECT_EQ(screen->rootView()->touchDelegate().get(), static_cast<TouchViewDelegate*>(screen.get()));

    const auto grey = ui::Color::rgb(245, 245, 245);
    // setBGColor colors the strip as well as the container, so the two read as one surface.
    screen->setBGColor(grey);
    EXPECT_EQ(screen->rootView()->backgroundColor(), grey);
    EXPECT_EQ(screen->statusBgView()->backgroundColor(), grey);

    // hideRootView hides the strip along with the container.
    screen->hideRootView(true);
    EXPECT_TRUE(screen->rootView()->isHidden());
    EXPECT_TRUE(screen->statusBgView()->isHidden());
    screen->hideRootView(false);
    EXPECT_FALSE(screen->rootView()->isHidden());
    EXPECT_FALSE(screen->statusBgView()->isHidden());

    // Decided once: a later change of the bar leaves the container where it is.
    ui::Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_EQ(screen->rootView()->frame(), (Rect { 0, 20, 320, 548 }));
}

TEST_F(SPViewControllerTest, WithTheStatusBarHiddenTheContainerIsTheWholeScreenView)
{
    // The bar is hidden before the view loads, since the layout is chosen only at that moment.
    ui::Application::sharedApplication().setStatusBarHidden(true);
    auto screen = SPViewController::create();
    auto view = screen->view();
    EXPECT_EQ(view, screen->rootView());
    EXPECT_EQ(screen->showScreen(), (Rect { 0, 0, 320, 568 }));
    EXPECT_TRUE(screen->rootView()->clipsToBounds());
    EXPECT_FALSE(screen->statusBgView());

    const auto red = ui::Color::red();
    screen->setBGColor(red);
    EXPECT_EQ(screen->rootView()->backgroundColor(), red);
    screen->hideRootView(true);
    // Here the container is the screen's own view, and hideRootView leaves it shown.
    EXPECT_FALSE(screen->rootView()->isHidden());
}

TEST_F(SPViewControllerTest, OnAnOlderSystemTheContainerStartsAtTheTopWithoutStrip)
{
    useSystemVersion("6.1");
    auto screen = SPViewController::create();
    screen->view();
    // On 6.1 the origin is 0, but the height is still 568 - 20 = 548.
    EXPECT_EQ(screen->showScreen(), (Rect { 0, 0, 320, 548 }));
    EXPECT_TRUE(screen->rootView()->clipsToBounds());
    EXPECT_FALSE(screen->statusBgView());

    // Appearing there shows the status bar again.
    ui::Application::sharedApplication().setStatusBarHidden(true);
    // adaptIos7 shows the bar again, with the slide animation.
    screen->adaptIos7();
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(ui::Application::sharedApplication().lastStatusBarAnimation(), ui::StatusBarAnimation::Slide);
}

TEST_F(SPViewControllerTest, BackgroundTapRunsTheCallbackWithTheScreen)
{
    auto screen = SPViewController::create();
    window->setRootViewController(screen);
    // Layout must be done first so that the touches are hit-tested against the views in their
    // final frames.
    window->layoutIfNeeded();

    // No callback: nothing happens.
    window->sendTouch(ui::TouchPhase::Began, { 100, 300 });
    window->sendTouch(ui::TouchPhase::Ended, { 100, 300 });

    SPViewController* tapped = nullptr;
    int calls = 0;
    screen->setClickBGBlock([&](SPViewController& s) {
        tapped = &s;
        ++calls;
    });
    window->sendTouch(ui::TouchPhase::Began, { 100, 300 });
    // A 10-point move between begin and end still counts as one tap.
    window->sendTouch(ui::TouchPhase::Moved, { 110, 300 });
    window->sendTouch(ui::TouchPhase::Ended, { 110, 300 });
    EXPECT_EQ(tapped, screen.get());
    EXPECT_EQ(calls, 1);

    // A subview that does not take the touch passes it up to the container.
    auto inner = ui::View::create({ 10, 100, 100, 100 });
    // The container starts at y 20, so the window point (50, 200) is (50, 180) in the container,
    // which is inside inner's 10–110 by 100–200. The touch lands on inner and must still reach the
    // callback.
    screen->rootView()->addSubview(inner);
    window->sendTouch(ui::TouchPhase::Began, { 50, 200 });
    window->sendTouch(ui::TouchPhase::Ended, { 50, 200 });
    EXPECT_EQ(calls, 2);
}

TEST_F(SPViewControllerTest, PortraitOnlyAndSlidingDefaultStatusBar)
{
    auto screen = SPViewController::create();
    EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
    EXPECT_FALSE(screen->shouldAutorotate());
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
    EXPECT_EQ(screen->preferredStatusBarStyle(), ui::StatusBarStyle::Default);
    EXPECT_EQ(screen->preferredStatusBarUpdateAnimation(), ui::StatusBarAnimation::Slide);
}

TEST_F(SPViewControllerTest, LinkObjectKeepsItsOwnCopy)
{
    auto screen = SPViewController::create();
    EXPECT_FALSE(screen->linkObject());
    auto link = LMQLink::create();
    link->setLinkType(LMQLinkTypeBox);
    link->setDeviceID(42);
    // The screen keeps a copy, so setting the device id to 7 afterwards leaves the stored 42
    // unchanged.
    screen->setLinkObject(link);
    link->setDeviceID(7);
    ASSERT_TRUE(screen->linkObject());
    EXPECT_NE(screen->linkObject(), link);
    EXPECT_EQ(screen->linkObject()->deviceID(), 42);
    EXPECT_EQ(screen->linkObject()->linkType(), LMQLinkTypeBox);
    // Passing nullptr clears the stored link.
    screen->setLinkObject(nullptr);
    EXPECT_FALSE(screen->linkObject());
}

TEST_F(SPViewControllerTest, GoingBackPopsAScreenPushedOverAnotherAndDismissesOnePresented)
{
    auto home = SPViewController::create();
    auto navigation = ui::NavigationController::create(home);
    window->setRootViewController(navigation);

    // Pushed: popped, the screen below showing again.
    auto pushed = SPViewController::create();
    navigation->pushViewController(pushed, false);
    EXPECT_TRUE(pushed->goesBackByPop());
    pushed->goBack();
    // Lets the pop's transition finish before the stack is checked.
    advance(1);
    EXPECT_EQ(navigation->topViewController(), home);

    // Presented on its own, or as the root of a navigation container: dismissed.
    struct Case {
        std::shared_ptr<SPViewController> screen;
        std::shared_ptr<ui::ViewController> shown;
    };
    auto alone = SPViewController::create();
    auto rooted = SPViewController::create();
    // In the second case the screen is the root of a new navigation container, and that container
    // is what gets presented.
    for (const auto& [screen, shown] : { Case { alone, alone }, Case { rooted, ui::NavigationController::create(rooted) } }) {
        navigation->presentViewController(shown, false);
        advance(1);
        ASSERT_EQ(navigation->presentedViewController(), shown);
        // As the root of its container, the screen has nothing to pop back to, so goBack dismisses
        // instead.
        EXPECT_FALSE(screen->goesBackByPop());
        screen->goBack();
        advance(1);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the stack below stays";
}

} // namespace
