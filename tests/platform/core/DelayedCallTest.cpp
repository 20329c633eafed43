/*
 * Tests the handle returned by MainLoop::after, which schedules a callback on the fixture's clock.
 * The handle cancels its call when it is destroyed, reassigned or cancelled, and a move hands the
 * call on to a new owner. detach lets a call run with no handle. An unscheduled call gives out
 * tickets that whatever runs it uses to claim it once, or to learn through a stop token that it
 * was cancelled.
 */
#include "platform/core/DelayedCall.h"

#include "platform/core/MainLoop.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class DelayedCallTest : public test::CoreFixture {
protected:
    core::MainLoop& loop() { return core::MainLoop::main(); }
    // Labels of the callbacks, in the order they ran.
    std::vector<std::string> ran;
};

TEST_F(DelayedCallTest, ItsHandleCancelsItWhenItGoesOrIsGivenAnotherAndAMovedOneRunsOnce)
{
    {
        auto dropped = loop().after(1, [this] { ran.push_back("dropped"); });
    }
    auto kept = loop().after(1, [this] { ran.push_back("replaced"); });
    // Assigning a new handle cancels the call the old one held, so the only deadline left is 2
    // seconds ahead.
    kept = loop().after(2, [this] { ran.push_back("kept"); });
    EXPECT_EQ(clock().nextDeadline(), clock().now() + 2) << "nothing left on the clock for the others";

    auto moved = loop().after(1, [this] { ran.push_back("moved"); });
    core::DelayedCall owner = std::move(moved);
    EXPECT_FALSE(moved.isPending());
    EXPECT_TRUE(owner.isPending());

    // Advancing 2 runs "moved" (due at 1) before "kept" (due at 2). "dropped" and "replaced" were
    // cancelled and never run.
    advance(2);
    EXPECT_EQ(ran, (std::vector<std::string> { "moved", "kept" }));
    EXPECT_FALSE(owner.isPending());
    EXPECT_FALSE(kept.isPending());
}

TEST_F(DelayedCallTest, ACallThatOwnsAnotherTakesItAlongWhenItIsCancelled)
{
    // After reset, inner's only handle lives in outer's callback. Cancelling outer destroys that
    // callback, which drops inner's handle and cancels inner too, leaving no deadline.
    auto inner = std::make_shared<core::DelayedCall>(loop().after(2, [this] { ran.push_back("inner"); }));
    auto outer = loop().after(1, [this, inner] { ran.push_back("outer"); });
    inner.reset();
    outer.cancel();
    EXPECT_FALSE(clock().nextDeadline().has_value());
    advance(2);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DelayedCallTest, ADetachedCallRunsWithoutItsHandle)
{
    loop().after(1, [this] { ran.push_back("detached"); }).detach();
    auto handle = loop().after(1, [this] { ran.push_back("kept, then detached"); });
    handle.detach();
    EXPECT_FALSE(handle.isPending()) << "it holds none";
    handle = loop().after(2, [this] { ran.push_back("given after"); });
    advance(2);
    EXPECT_EQ(ran, (std::vector<std::string> { "detached", "kept, then detached", "given after" }));
}

TEST_F(DelayedCallTest, WhatRunsAnUnscheduledCallClaimsItOnceUntilItsHandleCancelsIt)
{
    auto call = core::DelayedCall::unscheduled();
    const auto ticket = call.ticket();
    const auto stop = ticket.stopToken();
    EXPECT_TRUE(ticket.isPending());
    // A claim succeeds once and leaves the call no longer pending, but it requests no stop, so
    // claiming is distinct from cancelling.
    EXPECT_TRUE(ticket.claim());
    EXPECT_FALSE(ticket.claim()) << "once";
    EXPECT_FALSE(call.isPending());
    EXPECT_FALSE(stop.stop_requested());

    for (const bool dropped : { false, true }) {
        SCOPED_TRACE(dropped ? "dropped" : "cancelled");
        auto waiting = core::DelayedCall::unscheduled();
        const auto held = waiting.ticket();
        // Replacing the handle with an empty one and calling cancel must both void a ticket taken
        // earlier and request a stop on its token.
        if (dropped)
            waiting = core::DelayedCall();
        else
            waiting.cancel();
        EXPECT_FALSE(held.isPending());
        EXPECT_FALSE(held.claim());
        EXPECT_TRUE(held.stopToken().stop_requested());
    }
    EXPECT_FALSE(core::DelayedCall().ticket().claim()) << "a handle that holds none";
}

} // namespace
