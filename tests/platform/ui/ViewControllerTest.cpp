/*
 * Tests ViewController behavior in the window provided by ControllerFixture: lazy view loading,
 * layout hooks, replacing the root controller, modal presentation and dismissal, nested and
 * contained presentation, child controllers, memory warnings and interface orientation.
 * RecordingController::make logs each lifecycle callback as "name:event" into the fixture's
 * CallLog, so tests assert the exact order of will and did callbacks. advance steps the fixture
 * clock on which animated transitions finish; immediate transitions complete inside the call.
 */
#include "ControllerFixture.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::CallLog;
using test::RecordingController;
using namespace ui;

class ViewControllerTest : public test::ControllerFixture {};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstAccessAndNamesItsControllerAsNextResponder)
{
    auto c = RecordingController::make(&log, "a");
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_TRUE(log.empty());
    // The first access to view() loads it and runs didLoad; the second returns the same view
    // without loading again.
    auto v = c->view();
    ASSERT_TRUE(v);
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(log, (CallLog { "a:didLoad" }));
    // The loaded view's next responder is its controller.
    EXPECT_EQ(v->nextResponder(), c);
}

TEST_F(ViewControllerTest, LayoutOfTheDefaultViewIsBracketedByTheLayoutHooks)
{
    struct Laying : ViewController {
        std::vector<std::string>* log;
        void viewWillLayoutSubviews() override { log->push_back("willLayout"); }
        void viewDidLayoutSubviews() override { log->push_back("didLayout"); }
    };
    auto c = test::create<Laying>();
    c->log = &log;
    window->setRootViewController(c);
    // Laying out the window brackets the controller's default view with willLayout then didLayout,
    // once each.
    window->layoutIfNeeded();
    EXPECT_EQ(log, (CallLog { "willLayout", "didLayout" }));
    c->view()->setNeedsLayout();
    // setNeedsLayout alone does nothing until the clock turns; advance(0) runs the pending layout,
    // adding the two hooks again for four entries.
    advance(0);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ViewControllerTest, RootControllerAppearsAndAReplacedOneDisappears)
{
    auto a = RecordingController::make(&log, "a");
    auto b = RecordingController::make(&log, "b");
    window->setRootViewController(a);
    // Making a controller the root loads its view and runs both appear callbacks before the call
    // returns.
    EXPECT_EQ(log, (CallLog { "a:didLoad", "a:willAppear", "a:didAppear" }));
    EXPECT_TRUE(inWindow(a));
    // The root view fills the window, and the controller's next responder is the window.
    EXPECT_EQ(a->view()->frame(), window->bounds());
    EXPECT_EQ(a->nextResponder(), window);

    log.clear();
    window->setRootViewController(b);
    // On replacement, the old controller's willDisappear comes first, the new one loads, and the
    // old didDisappear fires before the new willAppear.
    EXPECT_EQ(log, (CallLog { "a:willDisappear", "b:didLoad", "a:didDisappear", "b:willAppear", "b:didAppear" }));
    EXPECT_FALSE(inWindow(a));
    EXPECT_TRUE(inWindow(b));
}

TEST_F(ViewControllerTest, AnimatedPresentFinishesAfterItsTransitionOnTheClock)
{
    auto root = RecordingController::make(&log, "root");
    auto modal = RecordingController::make(&log, "modal");
    window->setRootViewController(root);
    log.clear();

    bool completed = false;
    modal->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    root->presentViewController(modal, true, [&] {
        log.push_back("completion");
        completed = true;
    });
    // The new hierarchy applies at once; the did-callbacks wait.
    EXPECT_EQ(log, (CallLog { "modal:didLoad", "modal:willAppear", "root:willDisappear" }));
    EXPECT_TRUE(inWindow(modal));
    EXPECT_FALSE(inWindow(root));
    // An animated cross-dissolve records a "fade" transition on the window.
    ASSERT_TRUE(Animation::transition(window.get()));
    EXPECT_EQ(Animation::transition(window.get())->type, "fade");
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    // isBeingPresented stays true until the transition's time has passed.
    EXPECT_TRUE(modal->isBeingPresented());

    // 0.01 s before the style's duration nothing has completed; reaching the exact duration runs
    // the did-callbacks and then the completion last.
    advance(ViewController::transitionDuration(ModalTransitionStyle::CrossDissolve) - 0.01);
    EXPECT_FALSE(completed);
    advance(0.01);
    EXPECT_TRUE(completed);
    EXPECT_EQ(log, (CallLog { "modal:didLoad", "modal:willAppear", "root:willDisappear", "root:didDisappear",
                       "modal:didAppear", "completion" }));
    EXPECT_FALSE(modal->isBeingPresented());
}

TEST_F(ViewControllerTest, WhileTheScreensMoveTheWindowTakesNoTouch)
{
    auto root = RecordingController::make(&log, "root");
    auto modal = RecordingController::make(&log, "modal");
    int taps = 0, rootTaps = 0;
    // Both buttons cover the whole window, so a tap at (160, 300) lands on whichever screen is
    // showing.
    auto button = Button::create(ButtonType::Custom, { 0, 0, 320, 568 });
    button->onTouchUpInside([&](Control&) { ++taps; });
    modal->view()->addSubview(button);
    auto rootButton = Button::create(ButtonType::Custom, { 0, 0, 320, 568 });
    rootButton->onTouchUpInside([&](Control&) { ++rootTaps; });
    root->view()->addSubview(rootButton);
    window->setRootViewController(root);
    const auto tap = [&] {
        window->sendTouch(TouchPhase::Began, { 160, 300 });
        window->sendTouch(TouchPhase::Ended, { 160, 300 });
    };

    root->presentViewController(modal, true);
    // While the presentation animates, the window reports moving screens and the tap reaches no
    // button.
    EXPECT_TRUE(window->screensMoving());
    tap();
    EXPECT_EQ(taps, 0);
    // One second is enough for this presentation to finish, after which taps work again.
    advance(1);
    EXPECT_FALSE(window->screensMoving());
    tap();
    EXPECT_EQ(taps, 1);
    // Nor while it leaves: the screen below waits for its end.
    modal->dismissViewController(true);
    EXPECT_TRUE(window->screensMoving());
    tap();
    EXPECT_EQ(rootTaps, 0);
    advance(1);
    tap();
    EXPECT_EQ(rootTaps, 1);
    // The dismissed modal's button receives no more taps.
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewControllerTest, DismissCompletionRunsAfterItsTransition)
{
    auto root = RecordingController::make(&log, "root");
    auto modal = RecordingController::make(&log, "modal");
    window->setRootViewController(root);
    root->presentViewController(modal, false);
    log.clear();

    bool completed = false;
    // Asked of the presented controller itself, the presenting one dismisses.
    modal->dismissViewController(true, [&] {
        log.push_back("completion");
        completed = true;
    });
    // Dismissal swaps the hierarchy and clears both presentation links at once: root's willAppear
    // comes before modal's willDisappear, and only the did-callbacks wait.
    EXPECT_EQ(log, (CallLog { "root:willAppear", "modal:willDisappear" }));
    EXPECT_TRUE(inWindow(root));
    EXPECT_FALSE(inWindow(modal));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(modal->presentingViewController());
    EXPECT_TRUE(modal->isBeingDismissed());
    EXPECT_EQ(window->rootContentView(), root->view());

    // No style was set on modal, and the completion timing matches CoverVertical's duration.
    advance(ViewController::transitionDuration(ModalTransitionStyle::CoverVertical) - 0.01);
    EXPECT_FALSE(completed);
    advance(0.01);
    EXPECT_EQ(log, (CallLog { "root:willAppear", "modal:willDisappear", "modal:didDisappear", "root:didAppear",
                       "completion" }));
    EXPECT_FALSE(modal->isBeingDismissed());
}

TEST_F(ViewControllerTest, NotAnimatedPresentAndDismissCompleteAtOnce)
{
    auto root = RecordingController::make(&log, "root");
    auto modal = RecordingController::make(&log, "modal");
    window->setRootViewController(root);
    int completions = 0;
    // Without animation the completion runs before presentViewController returns.
    root->presentViewController(modal, false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(modal->appearance(), ViewController::Appearance::Appeared);
    // The presenting controller can dismiss as well; its completion also runs at once.
    root->dismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(modal->appearance(), ViewController::Appearance::Disappeared);
}

TEST_F(ViewControllerTest, PresentingFromAPresentedControllerAndDismissingTheWholeChain)
{
    auto root = RecordingController::make(&log, "root");
    auto first = RecordingController::make(&log, "first");
    auto second = RecordingController::make(&log, "second");
    window->setRootViewController(root);
    root->presentViewController(first, false);
    // Presenting from a presented controller stacks a third screen; only the topmost view stays in
    // the window.
    first->presentViewController(second, false);
    EXPECT_EQ(first->presentedViewController(), second);
    EXPECT_EQ(second->presentingViewController(), first);
    EXPECT_FALSE(inWindow(first));
    EXPECT_TRUE(inWindow(second));

    log.clear();
    bool done = false;
    // Dismissing from root removes the whole chain above it.
    root->dismissViewController(true, [&] { done = true; });
    // Only the controller on screen goes through disappearing.
    EXPECT_EQ(log, (CallLog { "root:willAppear", "second:willDisappear" }));
    advance(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(log, (CallLog { "root:willAppear", "second:willDisappear", "second:didDisappear", "root:didAppear" }));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(first->presentedViewController());
    EXPECT_FALSE(second->presentingViewController());
    // Every link in the chain is cleared, and the window is left with a single subview.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, ADismissalPutsThePresentersViewBackWhereItWas)
{
    // A view laid on the window over a presented screen (a photo browser)
    // stays over it when a screen presented from it comes and goes.
    auto root = RecordingController::make(&log, "root");
    auto album = RecordingController::make(&log, "album");
    auto boxes = RecordingController::make(&log, "boxes");
    window->setRootViewController(root);
    root->presentViewController(album, false);
    // The browser view covers the window and sits above album's view.
    auto browser = View::create(window->bounds());
    window->addSubview(browser);
    // Lists the window's subviews in their stored order by name, with "?" for any other view.
    const auto order = [&] {
        std::vector<std::string> names;
        for (const auto& v : window->subviews())
            names.push_back(v == album->view() ? "album" : v == browser ? "browser" : v == boxes->view() ? "boxes" : "?");
        return names;
    };

    for (bool animated : { false, true }) {
        album->presentViewController(boxes, animated);
        advance(1);
        // While boxes is shown, album's view is out of the window and boxes lies above the
        // browser.
        EXPECT_EQ(order(), (std::vector<std::string> { "browser", "boxes" }));
        album->dismissViewController(animated);
        advance(1);
        // After dismissal album's view is back below the browser, whether or not the change was
        // animated.
        EXPECT_EQ(order(), (std::vector<std::string> { "album", "browser" })) << animated;
    }
    // Where what lay above it has gone, it comes back on top.
    album->presentViewController(boxes, false);
    browser->removeFromSuperview();
    album->dismissViewController(false);
    EXPECT_EQ(order(), (std::vector<std::string> { "album" }));
}

TEST_F(ViewControllerTest, PresentingTwiceOrPresentingAShownControllerIsRefused)
{
    auto root = RecordingController::make(&log, "root");
    auto a = RecordingController::make(&log, "a");
    auto b = RecordingController::make(&log, "b");
    window->setRootViewController(root);
    root->presentViewController(a, false);
    bool ran = false;
    // A controller already presenting refuses a second presentation: the completion never runs and
    // a stays presented.
    root->presentViewController(b, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(root->presentedViewController(), a);
    // root is already part of the shown chain, so a cannot present it.
    a->presentViewController(root, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(a->presentedViewController());
}

TEST_F(ViewControllerTest, AContainedControllerPresentsThroughItsContainerAndSeesItsPresenter)
{
    auto inner = RecordingController::make(&log, "inner");
    auto nav = NavigationController::create(inner);
    window->setRootViewController(nav);
    auto modalRoot = RecordingController::make(&log, "modalRoot");
    auto modalNav = NavigationController::create(modalRoot);
    // inner, contained in nav, presents; the presentation is recorded on nav and reported by inner
    // too.
    inner->presentViewController(modalNav, false);
    EXPECT_EQ(nav->presentedViewController(), modalNav);
    EXPECT_EQ(inner->presentedViewController(), modalNav);
    // The presented screen's presenter is the container, not inner.
    EXPECT_EQ(modalRoot->presentingViewController(), nav);
    EXPECT_EQ(modalRoot->navigationController(), modalNav);

    log.clear();
    // Dismissing from modalRoot, deep inside modalNav, removes all of modalNav; the callbacks come
    // from inner and modalRoot, the controllers whose views appear and disappear.
    modalRoot->dismissViewController(false);
    EXPECT_EQ(log, (CallLog { "inner:willAppear", "modalRoot:willDisappear", "modalRoot:didDisappear", "inner:didAppear" }));
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(ViewControllerTest, ChildrenFollowTheirParentAndKnowItWeakly)
{
    auto parent = RecordingController::make(&log, "parent");
    auto child = RecordingController::make(&log, "child");
    parent->addChildViewController(child);
    // Adding the child does not move its view; the test adds it to the parent's view by hand.
    parent->view()->addSubview(child->view());
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_FALSE(child->navigationController());
    log.clear();
    window->setRootViewController(parent);
    // Appearance reaches each child right after its parent: both will callbacks, then both did
    // callbacks.
    EXPECT_EQ(log, (CallLog { "parent:willAppear", "child:willAppear", "parent:didAppear", "child:didAppear" }));

    child->removeFromParentViewController();
    EXPECT_TRUE(parent->childViewControllers().empty());
    std::weak_ptr<ViewController> weakParent = parent;
    parent->addChildViewController(child);
    // Once the window drops the parent and the test's reference goes, the parent is freed; the
    // child's link to it does not keep it alive and reads empty afterwards.
    window->setRootViewController(nullptr);
    parent.reset();
    EXPECT_TRUE(weakParent.expired());
    EXPECT_FALSE(child->parentViewController());
}

TEST_F(ViewControllerTest, MemoryWarningReachesLiveControllersOnly)
{
    auto a = RecordingController::make(&log, "a");
    auto b = RecordingController::make(&log, "b");
    // b is released before the warning is posted, so only a receives it.
    b.reset();
    core::NotificationCenter::defaultCenter().post(core::kAppDidReceiveMemoryWarning);
    EXPECT_EQ(log, (CallLog { "a:memoryWarning" }));
}

TEST_F(ViewControllerTest, ALandscapeOnlyScreenTurnsTheInterfaceWhilePresented)
{
    auto root = RecordingController::make(&log, "root");
    auto player = RecordingController::make(&log, "player");
    // The player supports only landscape and hides the status bar.
    player->orientations = InterfaceOrientationMask::Landscape;
    player->statusBarHidden = true;
    window->setRootViewController(root);
    auto& app = Application::sharedApplication();

    root->presentViewController(player, false);
    // Presenting it turns the interface to LandscapeRight: the window bounds swap to 568×320, the
    // player's view fills them, and the hidden status bar has an empty frame.
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(window->bounds().size, Size(568, 320));
    EXPECT_EQ(player->view()->frame(), Rect(0, 0, 568, 320));
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarFrame(), Rect());

    player->statusBarHidden = false;
    // Showing the status bar after an update gives a 20×568 frame, the portrait frame's dimensions
    // swapped.
    player->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 20, 568));

    // Dismissing returns to portrait: 320×568 bounds, the root view refilled, and a 320×20 status
    // bar.
    root->dismissViewController(false);
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(window->bounds().size, Size(320, 568));
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 320, 20));
}

} // namespace
