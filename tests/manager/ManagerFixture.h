#pragma once

#include "manager/LMQManager.h"
#include "platform/core/Config.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "support/FakeHttpTransport.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// A fresh store and SKARVO_HOME, the manual clock, and requests answered by
// hand through a fake transport (tests that need real HTTP swap in the real
// client). The manager's tick runs on its own queue: tick() fires it with
// the clock and waits for it, then runs what it posted to the main loop.
class ManagerFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        fake = std::make_shared<test::FakeHttpTransport>();
        net::HttpClient::setShared(std::make_shared<net::HttpClient>(fake));
        setHosts("http://api.test/", "http://upload.test/");
    }

    void TearDown() override
    {
        stopManager();
        core::MainLoop::main().runPending();
        net::HttpClient::setShared(nullptr);
        StoreFixture::TearDown();
    }

    void setHosts(const std::string& api, const std::string& upload)
    {
        core::Config config = core::Config::current();
        config.apiHost = api;
        config.uploadHost = upload;
        core::Config::set(config);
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

    // Request `index` as sent: its path below the API host and its envelope.
    std::string pathOf(std::size_t index) const
    {
        std::string url = fake->request(index).url;
        const std::string base = core::Config::current().apiHost + "orvel-web/api/";
        return url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
    }
    nlohmann::json sent(std::size_t index) const { return nlohmann::json::parse(fake->request(index).body); }

    // Answers request `index` with the reply envelope around `body`.
    void answer(std::size_t index, const nlohmann::json& body, int code = 1)
    {
        nlohmann::json reply = { { "result", { { "code", code }, { "msg", "" } } }, { "body", body } };
        fake->respond(index, 200, "application/json", reply.dump());
        core::MainLoop::main().runPending();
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
        ASSERT_EQ(manager->linkBoxFlag(), 2);
    }

    std::shared_ptr<test::FakeHttpTransport> fake;
    std::shared_ptr<LMQManager> manager;
};
