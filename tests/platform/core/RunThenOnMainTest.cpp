/*
 * Tests runThenOnMain, which runs work on a worker, on a given DispatchQueue or otherwise, then
 * calls done on the main loop with the owner and the work's result, but only while the weak owner
 * still lives and the returned handle is neither cancelled nor dropped. postToOwner and
 * postToOwnerAfter hand a call to the owner now or after a delay under the same owner rule. The
 * handle is a DelayedCall; replacing it with an empty one drops it, and work that takes a
 * stop_token sees the stop.
 */
#include "platform/core/RunThenOnMain.h"

#include "platform/core/MainLoop.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what reached the owner, in order.
struct HandOffOwner {
    std::vector<std::string> heard;
};

class RunThenOnMainTest : public test::CoreFixture {};

TEST_F(RunThenOnMainTest, TheWorkRunsOnAWorkerAndItsResultReachesTheOwnerOnTheMainLoop)
{
    auto owner = std::make_shared<HandOffOwner>();
    bool workOnMain = true;
    bool doneOnMain = false;
    // The string the work returns is handed to done together with the owner.
    auto read = core::runThenOnMain(std::weak_ptr<HandOffOwner>(owner),
        [&workOnMain] {
            workOnMain = core::MainLoop::main().isMainThread();
            return std::string("read");
        },
        [&doneOnMain](HandOffOwner& self, std::string result) {
            doneOnMain = core::MainLoop::main().isMainThread();
            self.heard.push_back(result);
        });
    // Turns the main loop until done has run, for at most 30 seconds.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !owner->heard.empty(); }, 30));
    EXPECT_FALSE(workOnMain);
    EXPECT_TRUE(doneOnMain);
    EXPECT_EQ(owner->heard, std::vector<std::string> { "read" });

    // Work that answers nothing; batches posted on the way come first.
    read = core::runThenOnMain(std::weak_ptr<HandOffOwner>(owner),
        [weak = std::weak_ptr<HandOffOwner>(owner)] {
            // Posted from the worker before the work returns, so "batch" reaches the owner ahead
            // of "done".
            core::postToOwner(weak, [](HandOffOwner& self) { self.heard.push_back("batch"); });
        },
        [](HandOffOwner& self) { self.heard.push_back("done"); });
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return owner->heard.size() == 3; }, 30));
    EXPECT_EQ(owner->heard, (std::vector<std::string> { "read", "batch", "done" }));
}

TEST_F(RunThenOnMainTest, AnOwnerGoneBeforeTheResultHearsNothing)
{
    auto owner = std::make_shared<HandOffOwner>();
    std::weak_ptr<HandOffOwner> weak = owner;
    bool worked = false;
    bool done = false;
    auto queue = core::DispatchQueue::createSerial("test.hand-off");
    // Given a serial queue, the test can tell when the work has passed.
    auto work = core::runThenOnMain(weak, [&worked] { worked = true; }, [&done](HandOffOwner&) { done = true; }, *queue);
    owner.reset();
    // Once the queue has passed the task, its result is on the main loop.
    queue->sync([] {});
    // Runs the hop to done, which finds the owner gone.
    core::MainLoop::main().runPending();
    EXPECT_TRUE(worked) << "the work still runs: it holds nothing of the owner";
    EXPECT_FALSE(done);
}

TEST_F(RunThenOnMainTest, ALaterHandOffRunsWhenItsTimeComesWhileTheOwnerIsThereAndNotOnceCancelled)
{
    struct Owner {
        std::vector<std::string> heard;
        void rang() { heard.push_back("rang"); }
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    // A member function pointer serves as the call.
    auto rings = core::postToOwnerAfter(weak, 2, &Owner::rang);
    auto cancelled = core::postToOwnerAfter(weak, 2, [](Owner& self) { self.heard.push_back("cancelled"); });
    // Cancelled before its deadline, it never runs.
    cancelled.cancel();
    advance(1.9);
    EXPECT_TRUE(owner->heard.empty());
    advance(0.1);
    EXPECT_EQ(owner->heard, std::vector<std::string> { "rang" });

    bool heardAfterGone = false;
    // The owner is gone before the deadline, so nothing is called.
    auto late = core::postToOwnerAfter(weak, 1, [&heardAfterGone](Owner&) { heardAfterGone = true; });
    owner.reset();
    advance(1);
    EXPECT_FALSE(heardAfterGone);
}

TEST_F(RunThenOnMainTest, ACancelledOrDroppedHandOffNeverRunsItsDoneAndItsWorkMayStopEarly)
{
    auto owner = std::make_shared<HandOffOwner>();
    const std::weak_ptr<HandOffOwner> weak = owner;
    auto queue = core::DispatchQueue::createSerial("test.cancelled-hand-off");
    const auto heard = [](const char* what) {
        return [what](HandOffOwner& self) { self.heard.push_back(what); };
    };

    // Cancelled before the worker takes it: the work does not start.
    std::promise<void> release;
    // This task holds the serial queue, so notStarted is still waiting when it is cancelled.
    queue->async([held = release.get_future().share()] { held.wait(); });
    std::atomic<bool> workedLate { false };
    auto notStarted = core::runThenOnMain(weak, [&workedLate] { workedLate = true; }, heard("not started"), *queue);
    notStarted.cancel();
    release.set_value();

    // Cancelled once the work is done, before the main loop runs its done.
    auto worked = core::runThenOnMain(weak, [] {}, heard("worked"), *queue);
    // sync returns after the work ended, so the cancel lands between the work and its done on the
    // main loop.
    queue->sync([] {});
    worked.cancel();

    // Dropped while the work runs: work that looks at its token stops.
    std::promise<void> started;
    std::atomic<bool> sawStop { false };
    auto running = core::runThenOnMain(weak,
        [&started, &sawStop](std::stop_token stop) {
            started.set_value();
            std::mutex mutex;
            std::unique_lock lock(mutex);
            // Waits until stop is requested or 30 s pass; the predicate never ends the wait on its
            // own.
            std::condition_variable_any().wait_for(lock, stop, std::chrono::seconds(30), [] { return false; });
            sawStop = stop.stop_requested();
            return 1;
        },
        [](HandOffOwner& self, int) { self.heard.push_back("dropped"); }, *queue);
    // Waits for the work to start, so the drop happens while it runs.
    started.get_future().wait();
    // Replacing the handle with an empty DelayedCall drops it and requests the stop.
    running = core::DelayedCall();
    // Waits for the stopped work to finish on the queue.
    queue->sync([] {});

    // Runs whatever reached the main loop; none of it may reach the owner.
    core::MainLoop::main().runPending();
    EXPECT_FALSE(workedLate);
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(owner->heard.empty());
}

} // namespace
