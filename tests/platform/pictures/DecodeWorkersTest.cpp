#include "platform/pictures/DecodeWorkers.h"

#include "platform/core/MainLoop.h"

#include "support/CoreFixture.h"
#include "support/HoldGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using pictures::DecodeWorkers;

using DecodeWorkersTest = test::CoreFixture;

// Five costly pictures and an ordinary one behind them, on two workers: the
// ordinary one starts once the first ones have been slow for a while, not
// once they end.
TEST_F(DecodeWorkersTest, TasksSlowToEndStopCountingAgainstTheWidth)
{
    auto workers = DecodeWorkers::create("test-workers", 2);
    auto gate = std::make_shared<test::HoldGate>();
    std::atomic<bool> ordinaryRan { false };
    for (int i = 0; i < 5; ++i)
        workers->async([gate] { gate->pass(); });
    workers->async([&] { ordinaryRan = true; });
    auto& loop = core::MainLoop::main();
    ASSERT_TRUE(loop.runUntil([&] { return gate->entered() == 2; }, 60));
    EXPECT_EQ(workers->running(), 2u);
    EXPECT_FALSE(ordinaryRan);

    // Both first ones are slow now: two more start beside them.
    advance(DecodeWorkers::kSlowSeconds);
    ASSERT_TRUE(loop.runUntil([&] { return gate->entered() == 4; }, 60));
    EXPECT_EQ(workers->running(), 4u);
    EXPECT_FALSE(ordinaryRan);
    // Those two are slow as well: the fifth and the ordinary one start.
    advance(DecodeWorkers::kSlowSeconds);
    // Either may be first to get going: wait for both.
    EXPECT_TRUE(loop.runUntil([&] { return ordinaryRan.load() && gate->entered() == 5; }, 60));
    EXPECT_TRUE(ordinaryRan);
    EXPECT_EQ(gate->entered(), 5);

    gate->open();
    EXPECT_TRUE(loop.runUntil([&] { return workers->running() == 0; }, 60));
    // Never more than kMostThreads at once, however many are slow.
    auto most = std::make_shared<test::HoldGate>();
    for (std::size_t i = 0; i < DecodeWorkers::kMostThreads + 2; ++i)
        workers->async([most] { most->pass(); });
    for (int step = 0; step < 8; ++step)
        advance(DecodeWorkers::kSlowSeconds);
    ASSERT_TRUE(loop.runUntil([&] { return most->entered() == static_cast<int>(DecodeWorkers::kMostThreads); }, 60));
    EXPECT_EQ(workers->running(), DecodeWorkers::kMostThreads);
    most->open();
    EXPECT_TRUE(loop.runUntil([&] { return most->entered() == static_cast<int>(DecodeWorkers::kMostThreads) + 2; }, 60));
}

TEST_F(DecodeWorkersTest, APoolLetGoOfDropsWhatHasNotStartedAndSyncRunsOnIt)
{
    auto workers = DecodeWorkers::create("test-workers", 1);
    bool onWorker = false;
    workers->sync([&] { onWorker = workers->isCurrent(); });
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(workers->isCurrent());

    auto gate = std::make_shared<test::HoldGate>();
    std::atomic<int> later { 0 };
    workers->async([gate] { gate->pass(); });
    workers->async([&later] { ++later; });
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return gate->entered() == 1; }, 60));
    workers.reset();
    gate->open();
    // The task held finishes; the one behind it was dropped with the pool.
    EXPECT_EQ(later.load(), 0);
}

} // namespace
