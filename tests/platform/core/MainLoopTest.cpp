#include "platform/core/Clock.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/Timer.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <atomic>
#include <thread>
#include <vector>

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<core::ManualClock>();
        core::Clock::setCurrent(clock);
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
    loop.after(2.0, [&] { order.push_back(2); });
    loop.after(0.5, [&] { order.push_back(1); });
    auto cancelled = loop.after(1.0, [&] { order.push_back(99); });
    loop.after(0, [&] { order.push_back(0); });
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
    core::MainLoop::main().after(20.0, [&] { fired = true; });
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

} // namespace
