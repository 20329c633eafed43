/*
 * Checks LMQRequester, which sends a request type's body inside an envelope, with a head taken
 * from the application state, to that type's path and hands the reply's body to a callback.
 * Requests are grouped by kind, which is the type or a name given with the send. A newer request
 * of a kind replaces the older one, so only the newest is answered, and cancel aborts a kind's
 * transfer without any callback. Callbacks run only while the requester still exists and the owner
 * it holds weakly is still alive. The typed send maps the body into a record and sorts each
 * failure into a LMQReplyFailure and an end state through replyFailureOf and reqStateAfter.
 */
#include "viewcontroller/shell/LMQRequester.h"

#include "manager/LMQHttpReqType.h"
#include "model/JSONMapper.h"
#include "model/LMQBoxModel.h"
#include "model/LMQCityModel.h"
#include "platform/core/Error.h"
#include "platform/core/MainLoop.h"

#include "support/AppStateFixture.h"
#include "support/LogCapture.h"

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
    // Each callback appends one line that starts with its name, so the order of events is the
    // order in which callbacks ran.
    std::vector<std::string> events;

    LMQRequester::OnReply ok(const std::string& name)
    {
        return [this, name](const Json& body) { events.push_back(name + " ok " + body.dump()); };
    }
    LMQRequester::OnFail fail(const std::string& name)
    {
        return [this, name](const core::Error& error) {
            // The server's info code is preferred when present; otherwise the error's own code is
            // used, such as -1004 for the cannot-connect error.
            events.push_back(name + " fail " + std::to_string(error.infoCode ? *error.infoCode : error.code));
        };
    }
};

// Names the failure kind for the expected event text; "?" covers a value outside the four cases.
const char* kindName(LMQReplyFailure failure)
{
    switch (failure) {
    case LMQReplyFailure::Transport:
        return "transport";
    case LMQReplyFailure::Refused:
        return "refused";
    case LMQReplyFailure::Empty:
        return "empty";
    case LMQReplyFailure::Unreadable:
        return "unreadable";
    }
    return "?";
}

class LMQRequesterTest : public test::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // Logs in with one box, id 12, which every envelope head carries as stbId.
        state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    }

    void failOnTheWire(std::size_t index)
    {
        // Fails the transfer with a cannot-connect transport error that carries no server code,
        // then runs pending main-loop work so the failure is handled before the test checks.
        fake->fail(index, core::Error { core::kHttpClientErrorDomain, core::kErrorCannotConnect, {}, {}, "refused" });
        core::MainLoop::main().runPending();
    }

    // The object the requester is tied to; resetting it makes later replies go unheard.
    std::shared_ptr<int> owner { std::make_shared<int>(1) };
    // Held in an optional so that a test can destroy the requester while its transfers still run.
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
    // The kind counts as running from the send until its reply is handled.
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
    // A reply that carries the server code 1404 counts as a refusal even though it has a body.
    answer(0, Json::object(), 1404);
    failOnTheWire(1);
    failOnTheWire(2);
    EXPECT_EQ(heard.events, (std::vector<std::string> { "refused fail 1404", "lost fail -1004" }))
        << "a request without a failure callback fails silently";
    // A request that failed without a failure callback still stops running.
    EXPECT_FALSE(requester->isRunning(LMQTypeGetLiveList));
}

TEST_F(LMQRequesterTest, OnlyTheNewestRequestOfAKindIsAnsweredWhicheverReplyComesFirst)
{
    for (const bool newestFirst : { false, true }) {
        SCOPED_TRACE(newestFirst);
        heard.events.clear();
        // Transfer indexes continue from the first pass into the second, so each pass counts from
        // the current total.
        const std::size_t first = fake->count();
        requester->send(LMQTypeGetCityList, { { "n", 1 } }, heard.ok("one"), heard.fail("one"));
        requester->send(LMQTypeGetCityList, { { "n", 2 } }, heard.ok("two"), heard.fail("two"));
        EXPECT_FALSE(fake->isAborted(first)) << "a replaced request is not stopped, only no longer answered";
        if (newestFirst) {
            answer(first + 1, { { "n", 2 } });
            answer(first, { { "n", 1 } });
        } else {
            // The older reply is dropped, and the kind keeps running because the newer request is
            // still pending.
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
    // The replies arrive out of order. Series, index 2, was replaced by url under the name "play"
    // and is never heard, while the two pages are separate kinds and both arrive, in arrival
    // order.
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
    // Aborts transfer 0 and leaves the other kinds running.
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
    // Not even a failure callback reports the abort.
    EXPECT_TRUE(heard.events.empty()) << ::testing::PrintToString(heard.events);

    // Cancelling what is not running is nothing.
    requester->cancel("never sent");
}

TEST_F(LMQRequesterTest, NothingIsHeardOnceTheOwnerOrTheRequesterIsGone)
{
    requester->send(LMQTypeGetCityList, Json::object(), heard.ok("city"), heard.fail("city"));
    // The owner is gone before the reply comes, so the city callback is dropped.
    owner.reset();
    answer(0, Json::object());

    auto second = std::make_shared<int>(2);
    std::optional<LMQRequester> dropped(std::in_place, second);
    dropped->send(LMQTypeGetVersion, Json::object(), heard.ok("version"), heard.fail("version"));
    // Destroying the requester does not abort transfer 1, and that transfer's later failure
    // reaches no callback.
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
        // The requester keeps the owner alive for as long as the callback runs.
        aliveInside = !weakOwner.expired();
        // The kind is already cleared inside its callback, so the callback can send the next
        // request of that kind without it being replaced or dropped.
        runningInside = requester->isRunning(LMQTypeGetCityList);
        requester->send(LMQTypeGetCityList, { { "again", true } }, heard.ok("again"));
    });
    answer(0, Json::object());
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(runningInside);
    EXPECT_TRUE(weakOwner.expired()) << "let go once the callback has run";
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(sent(1)["body"], (Json { { "again", true } }));
    // The request sent from inside the callback is the current one after the callback returns.
    EXPECT_TRUE(requester->isRunning(LMQTypeGetCityList));
}

TEST_F(LMQRequesterTest, ARecordReplyArrivesMappedAndEveryFailureReadsAsOneKindWithItsEndState)
{
    std::vector<std::string> events;
    std::vector<core::Error> failures;
    auto send = [&](const std::string& name) {
        // The typed send maps the body into a LMQBoxModel before the callback sees it, and mapping
        // failures reach the failure callback just as transport failures do.
        requester->send<LMQBoxModel>(LMQTypeAddBox, Json::object(),
            [&events, name](std::shared_ptr<LMQBoxModel> box) {
                events.push_back(name + " box " + std::to_string(box->id()) + " " + box->name());
            },
            [&events, &failures, name](const core::Error& error) {
                events.push_back(name + " fail " + kindName(replyFailureOf(error)) + " "
                    + std::to_string(reqStateAfter(error)));
                failures.push_back(error);
            });
    };
    // Captures the log to check that the requester does not log the failure itself.
    test::LogCapture log;
    send("box");
    // An id given as a numeric string maps to the number.
    answer(0, { { "id", "86001003" }, { "name", "客厅" }, { "status", 1 } });
    send("no id");
    answer(1, { { "name", "客厅" }, { "status", 1 } });
    send("no object");
    // An array where an object was needed counts as unreadable.
    answer(2, Json::array({ 1, 2 }));
    send("no body");
    // A null body and an empty array both count as empty.
    answer(3, nullptr);
    send("empty list");
    answer(4, Json::array());
    send("refused");
    answer(5, { { "id", 1 }, { "status", 1 } }, 1202);
    send("lost");
    failOnTheWire(6);
    send("no envelope");
    // A reply that is JSON but not an envelope is classed with the transport failures.
    fake->respond(7, 200, "application/json", "[1]");
    core::MainLoop::main().runPending();
    // The trailing numbers are reqStateAfter's states as integers: 4 for unreadable, 5 for empty,
    // and 3 for refusals and transport failures.
    EXPECT_EQ(events,
        (std::vector<std::string> { "box box 86001003 客厅", "no id fail unreadable 4", "no object fail unreadable 4",
            "no body fail empty 5", "empty list fail empty 5", "refused fail refused 3", "lost fail transport 3",
            "no envelope fail transport 3" }));
    // There are seven failures, one for every send but the first.
    ASSERT_EQ(failures.size(), 7u);
    // failures[0] is the missing id and failures[1] is the array body.
    EXPECT_EQ(failures[0].code, JSONMapper::kErrorRequiredMissing);
    EXPECT_EQ(failures[1].code, JSONMapper::kErrorNotAnObject);
    EXPECT_FALSE(failures[0].msg) << "no message: each screen shows its own text for a reply it cannot read";
    // The description names the request, what did not map and how the body began.
    EXPECT_NE(failures[0].description.find("box/add"), std::string::npos) << failures[0].description;
    EXPECT_NE(failures[0].description.find("\"id\""), std::string::npos) << failures[0].description;
    EXPECT_NE(failures[0].description.find("客厅"), std::string::npos) << failures[0].description;
    EXPECT_FALSE(log.contains("box/add")) << "logged by the failure callback, not twice: " << log.text();
}

TEST_F(LMQRequesterTest, ARecordCallbackMayTakeTheBodyTooAndABadReplyKeepsOnlyTheStartOfIt)
{
    Json heardBody;
    std::size_t cities = 0;
    requester->send<LMQCityModel>(LMQTypeGetCityList, Json::object(),
        [&](std::shared_ptr<LMQCityModel> city, const Json& body) {
            cities = city->list().count();
            heardBody = body;
        },
        heard.fail("city"));
    const Json reply { { "list", Json::array({ { { "id", "1" }, { "name", "南昌" }, { "districts", Json::array() } } }) },
        { "extra", true } };
    answer(0, reply);
    EXPECT_EQ(cities, 1u);
    EXPECT_EQ(heardBody, reply) << "the body as it came, keys the record has not included";

    std::string description;
    requester->send<LMQCityModel>(LMQTypeGetCityList, Json::object(), [](std::shared_ptr<LMQCityModel>) {},
        [&](const core::Error& error) { description = error.description; });
    // A string of 100000 characters where the list should be cannot map, and the error's
    // description keeps only the start of the body.
    answer(1, { { "list", std::string(100000, 'x') } });
    EXPECT_LT(description.size(), 1000u) << "a long reply is not copied whole into the error";
}

TEST_F(LMQRequesterTest, ABadReplyIsHeardOnlyWhileItsRequestIsCurrentAndItsOwnerThere)
{
    requester->send<LMQBoxModel>(LMQTypeAddBox, Json::object(), [](std::shared_ptr<LMQBoxModel>) {},
        heard.fail("replaced"));
    requester->send<LMQBoxModel>(LMQTypeAddBox, Json::object(), [](std::shared_ptr<LMQBoxModel>) {},
        heard.fail("current"));
    // The replaced request's bad reply is dropped, just as a good reply would be.
    answer(0, Json::array({ 1 }));
    answer(1, Json::array({ 1 }));
    // No server code is set, so the printed number is the mapping error's own code.
    EXPECT_EQ(heard.events, (std::vector<std::string> { "current fail 1" }));
    EXPECT_FALSE(requester->isRunning(LMQTypeAddBox));

    requester->send<LMQBoxModel>(LMQTypeAddBox, Json::object(), [](std::shared_ptr<LMQBoxModel>) {},
        heard.fail("gone"));
    owner.reset();
    // With the owner gone, the bad reply is dropped as well, and the event count stays at one.
    answer(2, Json::array({ 1 }));
    EXPECT_EQ(heard.events.size(), 1u) << ::testing::PrintToString(heard.events);
}

} // namespace
