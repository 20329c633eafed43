/*
 * Checks LMQReqStateMonitor, a request state that a worker thread can block on until the state
 * reaches an end or the monitor is closed. Running and Idle keep a waiter blocked, and Done,
 * Failed, Unreadable and Empty each release it. startWithOverlay sets Running before it shows a
 * ProgressOverlay, and that overlay's task waits for the end and then hides it. endAndHide sets
 * the end and hides the overlay at once. In tear-down the overlay fixture closes the monitor and
 * runs the main loop until no overlay task remains.
 */
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs waitUntilEnded on its own thread. The future's destructor blocks until that wait returns,
// so the future must be destroyed before the monitor it refers to, which each test's declaration
// order ensures.
std::future<void> waiter(const LMQReqStateMonitor& monitor)
{
    return std::async(std::launch::async, [&monitor] { monitor.waitUntilEnded(); });
}

TEST(LMQReqStateMonitorTest, AWorkerWaitsWhileTheRequestRunsAndWakesOnEachEnd)
{
    for (LMQReqState end : { LMQReqStateDone, LMQReqStateFailed, LMQReqStateUnreadable, LMQReqStateEmpty }) {
        auto monitor = LMQReqStateMonitor::create();
        monitor->set(LMQReqStateRunning);
        auto worker = waiter(*monitor);
        // The short timeout only shows that the worker is still blocked.
        EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout) << end;
        monitor->set(LMQReqStateIdle);
        EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout) << end;
        monitor->set(end);
        EXPECT_EQ(worker.wait_for(10s), std::future_status::ready) << end;
        EXPECT_EQ(monitor->value(), end);
    }
}

TEST(LMQReqStateMonitorTest, AnEndedRequestOrAClosedMonitorLetsTheWorkerGoAtOnce)
{
    auto ended = LMQReqStateMonitor::create();
    ended->set(LMQReqStateDone);
    // The request has already ended, so this call returns at once instead of blocking the test
    // thread.
    ended->waitUntilEnded();

    auto closing = LMQReqStateMonitor::create();
    auto worker = waiter(*closing);
    // Closing releases the waiter without setting any end state, and later waits also return at
    // once.
    closing->close();
    EXPECT_EQ(worker.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(closing->isClosed());
    closing->waitUntilEnded();
}

class LMQReqStateMonitorOverlayTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        overlay = ui::ProgressOverlay::create(window);
        window->addSubview(overlay);
    }
    void TearDown() override
    {
        monitor->close();
        // Closing wakes any overlay task that is still waiting, and running the loop lets that
        // task finish before the fixture is torn down.
        core::MainLoop::main().runUntil([this] { return !overlay->isTaskRunning(); });
        CoreFixture::TearDown();
    }
    bool waitHidden() const
    {
        // Returns runUntil's result, which is true once the overlay is hidden.
        return core::MainLoop::main().runUntil([this] { return !overlay->isShowing(); });
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ProgressOverlay> overlay;
    std::shared_ptr<LMQReqStateMonitor> monitor { LMQReqStateMonitor::create() };
};

TEST_F(LMQReqStateMonitorOverlayTest, AStartIsRunningBeforeTheOverlayShowsSoAnEarlierEndHidesNothing)
{
    // Without the reset to Running, this earlier Done would let the new overlay's task end
    // straight away.
    monitor->set(LMQReqStateDone);
    monitor->startWithOverlay(overlay);
    EXPECT_EQ(monitor->value(), LMQReqStateRunning);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_TRUE(overlay->isTaskRunning());
    // Running the pending work shows that the earlier Done does not hide the overlay.
    core::MainLoop::main().runPending();
    EXPECT_TRUE(overlay->isShowing());

    monitor->set(LMQReqStateFailed);
    EXPECT_TRUE(waitHidden());
}

// A screen that hid the overlay by hand starts again while the worker of the
// first start still waits: the overlay shows, and goes with that worker.
TEST_F(LMQReqStateMonitorOverlayTest, AStartWhileTheWorkerStillWaitsShowsTheOverlayAgain)
{
    monitor->startWithOverlay(overlay);
    // Hiding the overlay by hand does not end the first start's worker, which keeps waiting.
    overlay->hide(false);
    monitor->startWithOverlay(overlay);
    EXPECT_TRUE(overlay->isShowing());
    monitor->set(LMQReqStateDone);
    EXPECT_TRUE(waitHidden());

    // Without an overlay only the state changes.
    monitor->startWithOverlay(nullptr);
    EXPECT_EQ(monitor->value(), LMQReqStateRunning);
}

// A screen that answers the next tap at once does not wait for the worker to
// hand the end back: the overlay is gone as the end is set.
TEST_F(LMQReqStateMonitorOverlayTest, AnEndAndHideTakesTheOverlayAwayAtOnce)
{
    monitor->startWithOverlay(overlay);
    // The overlay is already hidden when endAndHide returns.
    monitor->endAndHide(overlay, LMQReqStateFailed);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(monitor->value(), LMQReqStateFailed);

    monitor->startWithOverlay(nullptr);
    monitor->endAndHide(nullptr, LMQReqStateDone);
    EXPECT_EQ(monitor->value(), LMQReqStateDone);
}

} // namespace
