#pragma once

#include "manager/LMQManager.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"
#include "support/ApiFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace test {

// A manager of the test's own over the fake transport of ApiFixture. The
// manager's tick runs on its own queue: tick() fires it with the clock and
// waits for it, then runs what it posted to the main loop.
class ManagerFixture : public ApiFixture {
protected:
    void TearDown() override
    {
        stopManager();
        ApiFixture::TearDown();
    }

    // Creates the manager; its first tick (at once) has run when this returns.
    std::shared_ptr<LMQManager> startManager()
    {
        manager = LMQManager::create();
        settle();
        return manager;
    }

    void stopManager()
    {
        if (!manager)
            return;
        manager->stop();
        manager.reset();
    }

    // Waits for a tick in progress, then runs the main loop's queue.
    void settle()
    {
        if (manager)
            manager->managerQueue()->sync([] {});
        core::MainLoop::main().runPending();
    }

    void tick(double seconds = LMQManager::kTickInterval)
    {
        advance(seconds);
        settle();
    }

    // Logs in (uid 5, no box) and answers the box list with `boxes`.
    void logInWithBoxes(const nlohmann::json& boxes = nlohmann::json::array())
    {
        if (!manager)
            startManager();
        ASSERT_GE(fake->count(), 1u);
        answer(0, { { "uid", 5 } });
        tick();
        ASSERT_EQ(fake->count(), 2u);
        ASSERT_EQ(pathOf(1), "box/list");
        answer(1, { { "list", boxes } });
        ASSERT_EQ(manager->linkBoxFlag(), LMQBoxListLoaded);
    }

    std::shared_ptr<LMQManager> manager;
};

} // namespace test
