/*
 * Tests a progress overlay that covers a screen view, swallows touches while shown and reports
 * each hide to a counting delegate. Besides showing and hiding by hand, showWhileExecuting runs a
 * task on a worker and hides the overlay when the task returns or throws. The tests step the
 * shared clock with advance() and the main loop with runUntil() and runPending(), so the worker's
 * sleeps and the hide on the main loop happen in a known order.
 */
#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ProgressOverlayDelegate.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace ui;

struct CountingDelegate : ProgressOverlayDelegate {
    void hudWasHidden(ProgressOverlay&) override { ++hidden; }
    int hidden { 0 };
};

class ProgressOverlayTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        screen = View::create({ 0, 0, 320, 568 });
        window->addSubview(screen);
        overlay = ProgressOverlay::create(screen);
        overlay->setDelegate(delegate);
        screen->addSubview(overlay);
    }
    // Runs the main loop until the overlay stops showing and returns runUntil's result, which the
    // callers assert on.
    bool waitHidden()
    {
        return core::MainLoop::main().runUntil([&] { return !overlay->isShowing(); });
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> screen;
    std::shared_ptr<ProgressOverlay> overlay;
    std::shared_ptr<CountingDelegate> delegate { std::make_shared<CountingDelegate>() };
};

TEST_F(ProgressOverlayTest, CoversTheViewWithAHalfBlackPanelAndSwallowsTouches)
{
    EXPECT_EQ(overlay->frame(), screen->bounds());
    EXPECT_EQ(overlay->color(), Color(0, 0, 0, 0.5));
    EXPECT_FALSE(overlay->isShowing());
    // Before show, a hit at the top of the window does not find the overlay; once it is shown, the
    // same hit does, and that is how it swallows touches.
    EXPECT_NE(window->hitTest({ 160, 10 }), overlay);

    overlay->setSquare(true);
    overlay->setLabelText("Loading");
    overlay->show(true);
    window->layoutIfNeeded();
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(window->hitTest({ 160, 10 }), overlay);
    const Rect panel = overlay->panel()->frame();
    // setSquare makes the panel's width equal its height, and the panel is centred at x 160, half
    // the 320-wide screen.
    EXPECT_DOUBLE_EQ(panel.size.width, panel.size.height);
    EXPECT_NEAR(panel.origin.x + panel.size.width / 2, 160, 0.5);

    overlay->hide(true);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(delegate->hidden, 1);
    overlay->hide(true); // hiding again tells nobody
    EXPECT_EQ(delegate->hidden, 1);
}

TEST_F(ProgressOverlayTest, HidesWhenItsWorkerTaskReturnsAfterSleepingOnTheClock)
{
    // State 1 keeps the worker looping. Writing 2 lets it return, which ends the task and hides
    // the overlay.
    std::atomic<int> state { 1 };
    std::atomic<int> reads { 0 };
    ASSERT_TRUE(overlay->showWhileExecuting(
        [&state, &reads] {
            // Polls a state the main thread writes, as the screens' tasks do.
            while (state.load() == 1) {
                ++reads;
                // The sleep runs on the shared clock, so the worker wakes only when the test
                // advances time by 0.3.
                core::Clock::sharedInstance()->sleepFor(0.3);
            }
        },
        true));
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_TRUE(overlay->isTaskRunning());
    EXPECT_FALSE(overlay->showWhileExecuting({}, true)) << "no task";

    // Once the worker has read the state, one more 0.3 step wakes it to read 1 again and loop, so
    // the overlay stays up.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return reads.load() >= 1; }));
    advance(0.3);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(overlay->isShowing());

    state = 2;
    // Each round advances one sleep so the worker can wake, see 2 and return. It then gives the
    // main loop up to 0.05 to handle the task's end, for at most 50 rounds.
    for (int i = 0; i < 50 && overlay->isShowing(); ++i) {
        advance(0.3);
        core::MainLoop::main().runUntil([&] { return !overlay->isTaskRunning(); }, 0.05);
    }
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(overlay->isTaskRunning());
    EXPECT_EQ(delegate->hidden, 1);
}

// A request ends and hides the overlay at once while its waiting task is
// still winding down; the next request shows it again, by hand or with a task
// of its own. The first task's end must not hide what the next one showed.
TEST_F(ProgressOverlayTest, ATaskEndingLateLeavesAnOverlayShownAgainToTheNextRequest)
{
    std::atomic<bool> releaseFirst { false };
    std::atomic<bool> releaseSecond { false };
    // Spins with yield instead of sleeping on the clock, so only the flag ends these tasks.
    auto waitFor = [](std::atomic<bool>& release) {
        while (!release.load())
            std::this_thread::yield();
    };
    ASSERT_TRUE(overlay->showWhileExecuting([&] { waitFor(releaseFirst); }, false));
    overlay->hide(false);
    overlay->show(false);
    releaseFirst = true;
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !overlay->isTaskRunning(); }));
    EXPECT_TRUE(overlay->isShowing()) << "shown by hand since";
    overlay->hide(false);
    EXPECT_EQ(delegate->hidden, 2);

    releaseFirst = false;
    ASSERT_TRUE(overlay->showWhileExecuting([&] { waitFor(releaseFirst); }, false));
    overlay->hide(false);
    ASSERT_TRUE(overlay->showWhileExecuting([&] { waitFor(releaseSecond); }, false));
    releaseFirst = true;
    // Hide count in this part: the hide after the first start makes the third. The first task
    // ending while the second runs adds none, and the second task's end makes the fourth.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return overlay->runningTasks() == 1; }));
    EXPECT_TRUE(overlay->isShowing()) << "the second task's";
    releaseSecond = true;
    ASSERT_TRUE(waitHidden());
    EXPECT_FALSE(overlay->isTaskRunning());
    EXPECT_EQ(delegate->hidden, 4);
}

TEST_F(ProgressOverlayTest, AThrowingTaskStillHidesAndRemovalOnHideLetsGo)
{
    // The exception still ends the task. The overlay hides once and, with removal on hide, leaves
    // the screen.
    overlay->setRemoveFromSuperViewOnHide(true);
    ASSERT_TRUE(overlay->showWhileExecuting([] { throw std::runtime_error("boom"); }, false));
    ASSERT_TRUE(waitHidden());
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(delegate->hidden, 1);
}

TEST_F(ProgressOverlayTest, AnOverlayDestroyedWhileItsTaskRunsIsNotCalledBack)
{
    std::atomic<bool> release { false };
    std::atomic<bool> finished { false };
    std::weak_ptr<ProgressOverlay> weak = overlay;
    overlay->showWhileExecuting(
        [&] {
            while (!release.load())
                core::Clock::sharedInstance()->sleepFor(0.1);
            finished = true;
        },
        true);
    overlay->removeFromSuperview();
    // Dropping the last strong pointer frees the overlay even though its task still runs, as the
    // expired weak pointer shows.
    overlay.reset();
    EXPECT_TRUE(weak.expired());
    release = true;
    for (int i = 0; i < 50 && !finished.load(); ++i) {
        advance(0.1);
        core::MainLoop::main().runUntil([&] { return finished.load(); }, 0.05);
    }
    ASSERT_TRUE(finished.load());
    // One more short turn of the main loop gives any queued end-of-task callback its chance. None
    // reaches the delegate.
    core::MainLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(delegate->hidden, 0);
}

} // namespace
