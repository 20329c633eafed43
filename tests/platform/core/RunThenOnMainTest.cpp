#include "platform/core/RunThenOnMain.h"

#include "platform/core/MainLoop.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct HandOffOwner {
    std::vector<std::string> heard;
};

class RunThenOnMainTest : public test::CoreFixture {};

TEST_F(RunThenOnMainTest, TheWorkRunsOnAWorkerAndItsResultReachesTheOwnerOnTheMainLoop)
{
    auto owner = std::make_shared<HandOffOwner>();
    bool workOnMain = true;
    bool doneOnMain = false;
    core::runThenOnMain(std::weak_ptr<HandOffOwner>(owner),
        [&workOnMain] {
            workOnMain = core::MainLoop::main().isMainThread();
            return std::string("read");
        },
        [&doneOnMain](HandOffOwner& self, std::string result) {
            doneOnMain = core::MainLoop::main().isMainThread();
            self.heard.push_back(result);
        });
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !owner->heard.empty(); }, 30));
    EXPECT_FALSE(workOnMain);
    EXPECT_TRUE(doneOnMain);
    EXPECT_EQ(owner->heard, std::vector<std::string> { "read" });

    // Work that answers nothing; batches posted on the way come first.
    core::runThenOnMain(std::weak_ptr<HandOffOwner>(owner),
        [weak = std::weak_ptr<HandOffOwner>(owner)] {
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
    core::runThenOnMain(weak, [&worked] { worked = true; }, [&done](HandOffOwner&) { done = true; }, *queue);
    owner.reset();
    // Once the queue has passed the task, its result is on the main loop.
    queue->sync([] {});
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
    auto rings = core::postToOwnerAfter(weak, 2, &Owner::rang);
    auto cancelled = core::postToOwnerAfter(weak, 2, [](Owner& self) { self.heard.push_back("cancelled"); });
    cancelled.cancel();
    advance(1.9);
    EXPECT_TRUE(owner->heard.empty());
    advance(0.1);
    EXPECT_EQ(owner->heard, std::vector<std::string> { "rang" });

    bool heardAfterGone = false;
    auto late = core::postToOwnerAfter(weak, 1, [&heardAfterGone](Owner&) { heardAfterGone = true; });
    owner.reset();
    advance(1);
    EXPECT_FALSE(heardAfterGone);
}

} // namespace
