#include "viewcontroller/shell/LMQRequester.h"

#include "manager/LMQHttpReqType.h"
#include "platform/core/Error.h"
#include "platform/core/MainLoop.h"

#include "support/AppStateFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// What reached the callbacks, in order: "ok <body>" or "fail <code>".
struct RequesterHeard {
    std::vector<std::string> events;

    LMQRequester::OnReply ok(const std::string& name)
    {
        return [this, name](const Json& body) { events.push_back(name + " ok " + body.dump()); };
    }
    LMQRequester::OnFail fail(const std::string& name)
    {
        return [this, name](const core::Error& error) {
            events.push_back(name + " fail " + std::to_string(error.infoCode ? *error.infoCode : error.code));
        };
    }
};

class LMQRequesterTest : public test::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    }

    void failOnTheWire(std::size_t index)
    {
        fake->fail(index, core::Error { core::kHttpClientErrorDomain, core::kErrorCannotConnect, {}, {}, "refused" });
        core::MainLoop::main().runPending();
    }

    std::shared_ptr<int> owner { std::make_shared<int>(1) };
    std::optional<LMQRequester> requester { std::in_place, owner };
    RequesterHeard heard;
};

TEST_F(LMQRequesterTest, SendsTheEnvelopeToTheTypesPathAndHandsTheReplysBodyOver)
{
    requester->send(LMQTypeGetCityList, { { "page", 2 } }, heard.ok("city"), heard.fail("city"));
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "city/list");
    EXPECT_EQ(sent(0)["body"], (Json { { "page", 2 } }));
    EXPECT_EQ(sent(0)["head"]["stbId"], 12) << "the head of the application state";
    EXPECT_TRUE(requester->isRunning(LMQTypeGetCityList));

    answer(0, { { "list", Json::array() } });
    EXPECT_EQ(heard.events, (std::vector<std::string> { R"(city ok {"list":[]})" }));
    EXPECT_FALSE(requester->isRunning(LMQTypeGetCityList));
}

TEST_F(LMQRequesterTest, AServersRefusalAndALostConnectionGoToTheFailureCallback)
{
    requester->send(LMQTypeGetCityList, Json::object(), heard.ok("refused"), heard.fail("refused"));
    requester->send(LMQTypeGetVersion, Json::object(), heard.ok("lost"), heard.fail("lost"));
    requester->send(LMQTypeGetLiveList, Json::object(), heard.ok("quiet"));
    answer(0, Json::object(), 1404);
    failOnTheWire(1);
    failOnTheWire(2);
    EXPECT_EQ(heard.events, (std::vector<std::string> { "refused fail 1404", "lost fail -1004" }))
        << "a request without a failure callback fails silently";
    EXPECT_FALSE(requester->isRunning(LMQTypeGetLiveList));
}

TEST_F(LMQRequesterTest, OnlyTheNewestRequestOfAKindIsAnsweredWhicheverReplyComesFirst)
{
    for (const bool newestFirst : { false, true }) {
        SCOPED_TRACE(newestFirst);
        heard.events.clear();
        const std::size_t first = fake->count();
        requester->send(LMQTypeGetCityList, { { "n", 1 } }, heard.ok("one"), heard.fail("one"));
        requester->send(LMQTypeGetCityList, { { "n", 2 } }, heard.ok("two"), heard.fail("two"));
        EXPECT_FALSE(fake->isAborted(first)) << "a replaced request is not stopped, only no longer answered";
        if (newestFirst) {
            answer(first + 1, { { "n", 2 } });
            answer(first, { { "n", 1 } });
        } else {
            answer(first, { { "n", 1 } });
            EXPECT_TRUE(requester->isRunning(LMQTypeGetCityList));
            answer(first + 1, { { "n", 2 } });
        }
        EXPECT_EQ(heard.events, (std::vector<std::string> { R"(two ok {"n":2})" }));
    }
}

TEST_F(LMQRequesterTest, KindsAreIndependentAndRepliesArriveInTheOrderTheyCome)
{
    // Two pages of one type that must not replace each other, and two types
    // that do (one named kind).
    requester->send(LMQTypeGetVODDCateItem, Json::object(), heard.ok("reload"), {}, "reload");
    requester->send(LMQTypeGetVODDCateItem, Json::object(), heard.ok("page"), {}, "page");
    requester->send(LMQTypeGetVODSeries, Json::object(), heard.ok("series"), {}, "play");
    requester->send(LMQTypeGetVODUrl, Json::object(), heard.ok("url"), {}, "play");
    answer(3, { { "at", 3 } });
    answer(1, { { "at", 1 } });
    answer(2, { { "at", 2 } });
    answer(0, { { "at", 0 } });
    EXPECT_EQ(heard.events, (std::vector<std::string> { R"(url ok {"at":3})", R"(page ok {"at":1})", R"(reload ok {"at":0})" }));
}

TEST_F(LMQRequesterTest, ACancelledKindStopsItsTransferAndHearsNothingNotEvenTheCancellation)
{
    requester->send(LMQTypeGetCityList, Json::object(), heard.ok("city"), heard.fail("city"));
    requester->send(LMQTypeGetVersion, Json::object(), heard.ok("version"), heard.fail("version"));
    requester->send(LMQTypeGetLiveList, Json::object(), heard.ok("live"), heard.fail("live"));
    requester->cancel(LMQTypeGetCityList);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(fake->isAborted(0));
    EXPECT_FALSE(requester->isRunning(LMQTypeGetCityList));
    EXPECT_TRUE(requester->isRunning(LMQTypeGetVersion));

    requester->cancelAll();
    core::MainLoop::main().runPending();
    EXPECT_TRUE(fake->isAborted(1));
    EXPECT_TRUE(fake->isAborted(2));
    EXPECT_FALSE(requester->isRunning(LMQTypeGetVersion));
    EXPECT_TRUE(heard.events.empty()) << ::testing::PrintToString(heard.events);

    // Cancelling what is not running is nothing.
    requester->cancel("never sent");
}

TEST_F(LMQRequesterTest, NothingIsHeardOnceTheOwnerOrTheRequesterIsGone)
{
    requester->send(LMQTypeGetCityList, Json::object(), heard.ok("city"), heard.fail("city"));
    owner.reset();
    answer(0, Json::object());

    auto second = std::make_shared<int>(2);
    std::optional<LMQRequester> dropped(std::in_place, second);
    dropped->send(LMQTypeGetVersion, Json::object(), heard.ok("version"), heard.fail("version"));
    dropped.reset();
    EXPECT_FALSE(fake->isAborted(1)) << "dropping the requester lets its transfers run on";
    failOnTheWire(1);
    EXPECT_TRUE(heard.events.empty()) << ::testing::PrintToString(heard.events);
}

TEST_F(LMQRequesterTest, TheOwnerLivesThroughItsCallbackWhichMaySendTheNextRequestOfItsKind)
{
    std::weak_ptr<int> weakOwner = owner;
    bool aliveInside = false;
    bool runningInside = true;
    requester->send(LMQTypeGetCityList, Json::object(), [&](const Json&) {
        owner.reset(); // the screen's last other holder lets go meanwhile
        aliveInside = !weakOwner.expired();
        runningInside = requester->isRunning(LMQTypeGetCityList);
        requester->send(LMQTypeGetCityList, { { "again", true } }, heard.ok("again"));
    });
    answer(0, Json::object());
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(runningInside);
    EXPECT_TRUE(weakOwner.expired()) << "let go once the callback has run";
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(sent(1)["body"], (Json { { "again", true } }));
    EXPECT_TRUE(requester->isRunning(LMQTypeGetCityList));
}

} // namespace
