#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MainLoopHost.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Timer.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<core::ManualClock>();
        core::Clock::setSharedInstance(clock);
        core::MainLoop::main().adoptCurrentThread();
        core::MainLoop::main().reset();
    }
    void TearDown() override { core::MainLoop::main().reset(); }
    std::shared_ptr<core::ManualClock> clock;
};

TEST_F(MainLoopTest, DelayedCallsRunInDeadlineOrderAndCancelledOnesNever)
{
    auto& loop = core::MainLoop::main();
    std::vector<int> order;
    auto second = loop.after(2.0, [&] { order.push_back(2); });
    auto first = loop.after(0.5, [&] { order.push_back(1); });
    auto cancelled = loop.after(1.0, [&] { order.push_back(99); });
    auto atOnce = loop.after(0, [&] { order.push_back(0); });
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());

    loop.advance(1.9);
    EXPECT_EQ(order, (std::vector<int> { 0, 1 }));
    loop.advance(0.1);
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
}

TEST_F(MainLoopTest, ACancelledCallOrTimerLeavesNothingOnTheClockToWakeFor)
{
    auto& loop = core::MainLoop::main();
    auto call = loop.after(5, [] { });
    auto timer = core::Timer::scheduled(0.5, true, [](core::Timer&) { });
    EXPECT_EQ(clock->nextDeadline(), clock->now() + 0.5);
    call.cancel();
    timer->invalidate();
    EXPECT_FALSE(clock->nextDeadline().has_value());
}

TEST_F(MainLoopTest, AThrowingTaskIsLoggedAndTheLoopGoesOn)
{
    test::LogCapture log;
    bool after = false;
    core::MainLoop::main().post([] { throw std::runtime_error("reply handler failed"); });
    core::MainLoop::main().post([&] { after = true; });
    core::MainLoop::main().runPending();
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.contains("reply handler failed"));
}

TEST_F(MainLoopTest, TwentySecondTimeoutTakesNoRealTime)
{
    bool fired = false;
    double start = clock->now();
    auto timeout = core::MainLoop::main().after(20.0, [&] { fired = true; });
    core::MainLoop::main().advance(19.99);
    EXPECT_FALSE(fired);
    core::MainLoop::main().advance(0.01);
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(clock->now(), start + 20.0);
}

TEST_F(MainLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated)
{
    int count = 0;
    auto timer = core::Timer::scheduled(0.5, true, [&](core::Timer& t) {
        if (++count == 3)
            t.invalidate();
    });
    core::MainLoop::main().advance(10.0);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(MainLoopTest, PostFromWorkerThreadRunsOnMainLoop)
{
    auto& loop = core::MainLoop::main();
    std::thread::id ranOn;
    std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    ASSERT_TRUE(loop.runUntil([&] { return ranOn != std::thread::id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainLoopTest, WorkerSleepOnManualClockWakesWhenTimeAdvances)
{
    std::atomic<bool> woke { false };
    std::thread worker([&] {
        clock->sleepFor(3.0);
        woke = true;
    });
    // Wait until the worker has registered its wake-up, then move time.
    while (!clock->nextDeadline())
        std::this_thread::yield();
    EXPECT_FALSE(woke);
    core::MainLoop::main().advance(3.0);
    worker.join();
    EXPECT_TRUE(woke);
}

// An outer loop that runs the main loop's tasks when it waits, as a desktop
// toolkit's would, counting its wake-ups.
class RecordingHost : public core::MainLoopHost {
public:
    void wake() override { ++wakes; }
    void waitForEvents(double seconds) override
    {
        ++waits;
        lastLimit = seconds;
        if (onWait)
            onWait();
        core::MainLoop::main().runPending();
    }
    std::atomic<int> wakes { 0 };
    int waits { 0 };
    double lastLimit { 0 };
    std::function<void()> onWait;
};

TEST_F(MainLoopTest, InsideAHostPostsAndQuitWakeItAndTheLoopWaitsInIt)
{
    auto& loop = core::MainLoop::main();
    RecordingHost host;
    loop.setHost(&host);

    // A post from another thread wakes the host, which then runs the task.
    std::thread worker([&] { loop.post([] {}); });
    worker.join();
    EXPECT_EQ(host.wakes, 1);
    EXPECT_TRUE(loop.hasPending());
    // The main thread's own posts wake nothing: it is not asleep in the host.
    loop.post([] {});
    EXPECT_EQ(host.wakes, 1);

    // run() waits in the host without a limit until a quit, which wakes it too.
    int turns = 0;
    host.onWait = [&] {
        if (++turns == 3)
            loop.quit(7);
    };
    EXPECT_EQ(loop.run(), 7);
    EXPECT_FALSE(loop.hasPending());
    EXPECT_EQ(host.waits, 3);
    EXPECT_LT(host.lastLimit, 0);
    EXPECT_EQ(host.wakes, 2);

    // runUntil waits in the host in short steps, never longer than its limit.
    bool done = false;
    host.onWait = [&] { done = true; };
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
    EXPECT_GE(host.lastLimit, 0);
    EXPECT_LE(host.lastLimit, 0.005);

    // Told that only tasks change what it waits for (a script's wait), it
    // sleeps in the host until one comes, up to its whole limit.
    done = false;
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5, -1));
    EXPECT_GT(host.lastLimit, 4);
    EXPECT_LE(host.lastLimit, 5);

    // Without the host the loop waits on its own again and wakes nobody.
    loop.setHost(nullptr);
    loop.post([] {});
    loop.runPending();
    EXPECT_EQ(host.wakes, 2);
}

} // namespace
