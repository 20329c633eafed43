#pragma once

#include "manager/LMQHttpAdepter.h"
#include "manager/LMQUploadTask.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "support/FakeHttpTransport.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace test {

// A fresh store and SKARVO_HOME, the manual clock, and every request
// recorded by a fake transport and answered by hand (tests that need real
// HTTP swap in the real client).
//
//   LMQHttpAdepter::create()->requesetData(LMQTypeGetIndexList, text, onReply, onFailure);
//   EXPECT_EQ(pathOf(0), "index/list");
//   answer(0, { { "list", nlohmann::json::array() } }); // onReply runs
class ApiFixture : public StoreFixture {
protected:
    static constexpr const char* kApiHost = "http://api.test/";
    static constexpr const char* kUploadHost = "http://upload.test/";

    void SetUp() override
    {
        StoreFixture::SetUp();
        fake = std::make_shared<FakeHttpTransport>();
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
        setHosts(kApiHost, kUploadHost);
    }

    void TearDown() override
    {
        core::MainLoop::main().runPending();
        net::HttpClient::setSharedInstance(nullptr);
        setHosts("", "");
        StoreFixture::TearDown();
    }

    void setHosts(const std::string& api, const std::string& upload)
    {
        LMQHttpAdepter::setApiHost(api);
        LMQUploadTask::setUploadHost(upload);
    }

    // Request `index` as sent: its path below the API host and its envelope.
    std::string pathOf(std::size_t index) const
    {
        std::string url = fake->request(index).url;
        const std::string base = LMQHttpAdepter::apiHost() + "orvel-web/api/";
        return url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
    }
    nlohmann::json sent(std::size_t index) const { return nlohmann::json::parse(fake->request(index).body); }

    // Answers request `index` with the reply envelope around `body`, and runs
    // what the answer posted to the main loop.
    void answer(std::size_t index, const nlohmann::json& body, int code = 1)
    {
        nlohmann::json reply = { { "result", { { "code", code }, { "msg", "" } } }, { "body", body } };
        fake->respond(index, 200, "application/json", reply.dump());
        core::MainLoop::main().runPending();
    }

    std::shared_ptr<FakeHttpTransport> fake;
};

} // namespace test
