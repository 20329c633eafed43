/*
 * Tests the notification center's delivery. Observers are registered under an owner address and a
 * name, and are called synchronously on the posting thread in the order they were added, with the
 * post's object and optional JSON user info. Removing an observer during a post takes effect at
 * once, while one added during a post waits for the next post. Changing the shared Application's
 * state posts each intermediate notification, with the state read at delivery showing which side
 * of the change each one falls on.
 */
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using core::Notification;
using core::NotificationCenter;

class NotificationCenterTest : public test::CoreFixture {
protected:
    // The center is process-wide, so every owner a test may have used is cleared; otherwise
    // callbacks capturing a finished test's locals would stay registered.
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            center.removeObserver(owner(i));
        test::CoreFixture::TearDown();
    }
    // Distinct addresses to own observations.
    const void* owner(int i) { return &owners[i]; }

    // The shared default center rather than a private one, which is why TearDown must clean up
    // after each test.
    NotificationCenter& center { NotificationCenter::defaultCenter() };
    // Only the addresses of these four chars are used, as distinct owner keys; their count matches
    // TearDown's loop bound.
    char owners[4] {};
};

TEST_F(NotificationCenterTest, DeliversByNameInOrderWithObjectAndUserInfo)
{
    std::vector<std::string> calls;
    int sender = 0;
    center.addObserver(owner(0), "LMQAPPUpdateVersion", [&](const Notification& n) {
        ASSERT_TRUE(n.userInfo);
        EXPECT_EQ((*n.userInfo)["version"], "2.0");
        EXPECT_EQ(n.object, &sender);
        calls.push_back("first");
    });
    center.addObserver(owner(1), "LMQAPPUpdateVersion", [&](const Notification&) { calls.push_back("second"); });
    // An observer of another name must not be called by the first post; the later bare post
    // carries no user info, so userInfo is empty.
    center.addObserver(owner(2), "needu_data_pdate", [&](const Notification& n) {
        EXPECT_FALSE(n.userInfo);
        calls.push_back("other");
    });

    // "first" precedes "second" because observers of one name are called in the order they were
    // added.
    center.post("LMQAPPUpdateVersion", &sender, nlohmann::json { { "version", "2.0" } });
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second" }));
    center.post("needu_data_pdate");
    EXPECT_EQ(calls.back(), "other");
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledEvenByThatPost)
{
    // The first observer tears down the second one's owner; the second
    // callback must not run afterwards (it would touch freed memory).
    auto victim = std::make_unique<std::vector<int>>();
    // The address is taken while the vector still lives, so removeObserver inside the first
    // callback can still match the second registration after victim is freed.
    const void* victimOwner = victim.get();
    std::vector<std::string> calls;
    center.addObserver(owner(0), "n", [&](const Notification&) {
        calls.push_back("killer");
        center.removeObserver(victimOwner);
        victim.reset();
    });
    center.addObserver(victimOwner, "n", [&](const Notification&) {
        calls.push_back("victim");
        victim->push_back(1);
    });

    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "killer" }));
}

TEST_F(NotificationCenterTest, SelfRemovalAndAdditionDuringAPost)
{
    int once = 0;
    int late = 0;
    // The running callback removes its own entry and registers a new owner; the post must tolerate
    // its current entry being destroyed mid-call.
    center.addObserver(owner(0), "n", [&](const Notification&) {
        ++once;
        center.removeObserver(owner(0)); // destroys this very callback's entry
        center.addObserver(owner(1), "n", [&](const Notification&) { ++late; });
    });

    center.post("n");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(late, 0); // added during the post: from the next one on
    // On the second post owner(0)'s entry is gone and owner(1)'s, added during the first post, now
    // runs.
    center.post("n");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(NotificationCenterTest, RemovalByNameLeavesTheOwnersOtherObservations)
{
    int a = 0;
    int b = 0;
    center.addObserver(owner(0), "a", [&](const Notification&) { ++a; });
    center.addObserver(owner(0), "b", [&](const Notification&) { ++b; });
    // Removal with a name drops only that name's observation for the owner; TearDown's removal
    // without a name drops all of them.
    center.removeObserver(owner(0), "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(NotificationCenterTest, DeliveryIsOnThePostingThread)
{
    std::thread::id deliveredOn;
    center.addObserver(owner(0), "n", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        center.post("n");
    });
    worker.join();
    // There is no hop to the main loop: the callback runs inside post(), on the worker.
    EXPECT_EQ(deliveredOn, poster);
}

TEST_F(NotificationCenterTest, ApplicationStateChangesPostTheStepsBetween)
{
    auto& app = core::Application::sharedInstance();
    // Forcing Active first gives a known starting point, whatever state earlier tests left the
    // shared Application in.
    app.setState(core::Application::State::Active);
    std::vector<std::string> seen;
    for (const char* name : { core::kAppWillResignActive, core::kAppDidEnterBackground,
             core::kAppWillEnterForeground, core::kAppDidBecomeActive, core::kAppDidReceiveMemoryWarning }) {
        // name is captured by value because the loop variable changes; the "@bg" suffix records
        // the state at delivery, telling notifications sent before the change from those sent
        // after it.
        center.addObserver(owner(0), name, [&seen, &app, name](const Notification& n) {
            EXPECT_EQ(n.object, &app);
            seen.push_back(std::string(name) + (app.state() == core::Application::State::Background ? "@bg" : ""));
        });
    }

    // Active to Background: resign-active arrives while still Active, did-enter-background once
    // the state is Background.
    app.setState(core::Application::State::Background);
    EXPECT_EQ(seen, (std::vector<std::string> { core::kAppWillResignActive,
                        std::string(core::kAppDidEnterBackground) + "@bg" }));
    seen.clear();
    // Background to Active: will-enter-foreground arrives while still Background,
    // did-become-active after the switch.
    app.setState(core::Application::State::Active);
    EXPECT_EQ(seen, (std::vector<std::string> { std::string(core::kAppWillEnterForeground) + "@bg",
                        core::kAppDidBecomeActive }));
    seen.clear();
    // Setting the state already held posts nothing, so only the memory warning lands in seen.
    app.setState(core::Application::State::Active);
    app.receiveMemoryWarning();
    EXPECT_EQ(seen, (std::vector<std::string> { core::kAppDidReceiveMemoryWarning }));

    // Only checks that a usable task id comes back and can be ended; the expiry handler is empty.
    auto task = app.beginBackgroundTask([] { });
    EXPECT_NE(task, core::Application::kInvalidBackgroundTask);
    app.endBackgroundTask(task);
}

} // namespace
