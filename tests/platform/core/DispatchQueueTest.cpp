/*
 * Exercises DispatchQueue. Serial queues run tasks in order on one worker thread of their own.
 * sync blocks the caller until its task finishes and rethrows the task's exception, while an
 * exception from an async task is logged and the queue keeps going. Destroying a queue lets the
 * running task finish and destroys queued tasks unrun. Timer sources fire on the fixture's clock
 * and stop when cancelled, destroyed or left without their queue. Global queues, one per priority,
 * run tasks side by side, and detach runs work on another thread.
 */
#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using core::DispatchQueue;

class DispatchQueueTest : public test::CoreFixture {
protected:
    // Runs the main loop until done holds or the 10.0 limit passes; the tests require the result
    // to be true, so a hang fails instead of blocking.
    static bool waitFor(const std::function<bool()>& done)
    {
        return core::MainLoop::main().runUntil(done, 10.0);
    }
};

// Raises a flag when the task capturing it is destroyed.
struct DropSignal {
    explicit DropSignal(std::atomic<bool>* f)
        : flag(f)
    {
    }
    // Copying is deleted, so only the one shared instance's destructor raises the flag, when the
    // last task copy holding it is gone.
    DropSignal(const DropSignal&) = delete;
    ~DropSignal() { *flag = true; }
    std::atomic<bool>* flag;
};

TEST_F(DispatchQueueTest, SerialQueueRunsTasksInOrderOnOneThreadOfItsOwn)
{
    auto queue = DispatchQueue::createSerial("com.skarvo.test");
    EXPECT_EQ(queue->label(), "com.skarvo.test");
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<bool> wasCurrent { true };
    for (int i = 0; i < 50; ++i) {
        // The tasks write the vectors without a lock; this relies on the serial queue running one
        // task at a time and on the sync below finishing before the reads.
        queue->async([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            wasCurrent = wasCurrent && queue->isCurrent();
        });
    }
    // An empty sync acts as a barrier: it runs after every earlier async task, so all 50 results
    // are in when it returns.
    queue->sync([] { });

    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (auto id : threads) {
        EXPECT_EQ(id, threads.front());
        // Every task ran on the same thread, and that thread is not the test's.
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(DispatchQueueTest, SyncWaitsRethrowsAndRunsInlineFromTheQueueItself)
{
    auto queue = DispatchQueue::createSerial("sync");
    int value = 0;
    queue->sync([&] {
        value = 1;
        queue->sync([&] { value = 2; }); // would deadlock if it were queued
    });
    EXPECT_EQ(value, 2);
    // An exception thrown inside a sync task reaches the caller.
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("bad"); }), std::runtime_error);

    // A throwing async task is logged and the queue goes on.
    test::LogCapture log;
    queue->async([] { throw std::runtime_error("boom"); });
    // This sync is queued after the throwing task, so value 3 shows the queue kept running.
    queue->sync([&] { value = 3; });
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(log.contains("boom")) << log.text();
}

TEST_F(DispatchQueueTest, DestroyingAQueueFinishesTheRunningTaskAndDropsTheRest)
{
    auto queue = DispatchQueue::createSerial("dying");
    std::atomic<bool> started { false };
    std::atomic<bool> gate { false };
    std::atomic<bool> firstDone { false };
    std::atomic<bool> secondRan { false };
    std::atomic<bool> secondDropped { false };
    // The first task spins until gate is raised, holding the worker so the second task stays
    // queued.
    queue->async([&] {
        started = true;
        while (!gate)
            std::this_thread::yield();
        firstDone = true;
    });
    queue->async([&, signal = std::make_shared<DropSignal>(&secondDropped)] { secondRan = true; });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));

    // Destruction waits for the running task, so it runs on its own thread; this keeps the test
    // thread free to see the drop and then open the gate.
    std::thread destroyer([&] { queue.reset(); });
    // secondDropped is raised when the second task's capture is destroyed. That must happen before
    // the gate opens, so pending tasks are discarded while the running one is still going.
    ASSERT_TRUE(waitFor([&] { return secondDropped.load(); }));
    gate = true;
    destroyer.join();

    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(secondRan);
}

TEST_F(DispatchQueueTest, TheLastOwnerMayLetGoFromInsideATask)
{
    auto queue = DispatchQueue::createSerial("self");
    std::atomic<bool> done { false };
    auto* raw = queue.get();
    // raw is taken first because building the capture moves queue out. The task then destroys the
    // last owner from the queue's own worker thread.
    raw->async([&, keep = std::move(queue)]() mutable {
        keep.reset(); // nothing else holds the queue: it goes away right here
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
}

TEST_F(DispatchQueueTest, TimerSourceFiresAtOnceThenEveryHalfSecondOfClockTime)
{
    auto queue = DispatchQueue::createSerial("tick");
    std::atomic<int> fired { 0 };
    double start = clock().now();
    // The timer fires once right away, and its next deadline is set for start + 0.5.
    auto timer = queue->timerSource(0.5, [&] { ++fired; });
    // The next deadline is set when a firing happens, not when it returns.
    EXPECT_EQ(clock().nextDeadline(), start + 0.5);
    // Firings are queued on the queue, so an empty sync waits until they have run.
    auto settle = [&] { queue->sync([] { }); };

    settle();
    EXPECT_EQ(fired, 1);
    advance(0.49);
    settle();
    EXPECT_EQ(fired, 1);
    advance(0.01);
    settle();
    EXPECT_EQ(fired, 2);
    advance(10.0); // a long stretch fires every interval in it
    settle();
    // One immediate firing plus one at 0.5 gives 2. The next 10 seconds hold deadlines at 1.0, 1.5
    // and so on through 10.5, which is 20 more, for 22.
    EXPECT_EQ(fired, 22);

    timer->cancel();
    EXPECT_TRUE(timer->isCancelled());
    advance(5.0);
    settle();
    EXPECT_EQ(fired, 22);
    // Cancelling also removes the timer's deadline from the clock.
    EXPECT_FALSE(clock().nextDeadline().has_value());
}

TEST_F(DispatchQueueTest, TimerSourceStopsWhenDestroyedOrWhenItsQueueIsGone)
{
    auto queue = DispatchQueue::createSerial("tick");
    std::atomic<int> fired { 0 };
    auto timer = queue->timerSource(1.0, [&] { ++fired; });
    queue->sync([] { });
    // Destroying the handle after the immediate firing stops the timer, so 3 more seconds add
    // nothing.
    timer.reset();
    advance(3.0);
    queue->sync([] { });
    EXPECT_EQ(fired, 1);

    auto orphan = queue->timerSource(1.0, [&] { ++fired; });
    queue->sync([] { });
    // Here the timer outlives its queue: only its immediate firing counts (fired goes to 2), and
    // it ends up cancelled.
    queue.reset();
    advance(3.0); // must not touch the destroyed queue
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(orphan->isCancelled());
}

TEST_F(DispatchQueueTest, GlobalQueuesRunTasksSideBySide)
{
    for (auto priority : { DispatchQueue::Priority::Default, DispatchQueue::Priority::Low,
             DispatchQueue::Priority::Background }) {
        auto& queue = DispatchQueue::global(priority);
        // global returns the same queue object each time for a given priority.
        EXPECT_EQ(&queue, &DispatchQueue::global(priority));
        std::atomic<int> arrived { 0 };
        std::atomic<int> metOther { 0 };
        for (int i = 0; i < 2; ++i) {
            // Each task waits up to 5 seconds for the other to arrive; both can only meet if the
            // queue runs them at the same time.
            queue.async([&] {
                ++arrived;
                auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (arrived < 2 && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                if (arrived == 2)
                    ++metOther;
            });
        }
        ASSERT_TRUE(waitFor([&] { return metOther == 2; })) << queue.label();
        bool inside = false;
        // A task run by sync on a global queue also sees isCurrent as true.
        queue.sync([&] { inside = queue.isCurrent(); });
        EXPECT_TRUE(inside);
    }
}

TEST_F(DispatchQueueTest, DetachedWorkRunsOnAnotherThread)
{
    std::mutex mutex;
    std::thread::id ranOn;
    std::atomic<bool> done { false };
    DispatchQueue::detach([&] {
        {
            // ranOn is written on the detached thread and read by the test thread, so both sides
            // hold the mutex.
            std::lock_guard lock(mutex);
            ranOn = std::this_thread::get_id();
        }
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    std::lock_guard lock(mutex);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

} // namespace
