// The API client through the real HTTP stack against the loopback server.
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQReplyFailure.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "support/CoreFixture.h"
#include "support/FakeHttpTransport.h"
#include "support/LoopbackServer.h"
#include "support/RawLoopbackPeer.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace {

// What reached the callbacks of one client, in order.
struct Calls {
    // One recorded callback invocation: `body` is filled only on success, `error` only on failure.
    // `onMainThread` records the thread the callback actually ran on, which the tests check after
    // replies arrive from other threads.
    struct Call {
        bool success { false };
        Json body;
        core::Error error;
        bool onMainThread { false };
    };
    std::vector<Call> list;

    // The returned lambda captures `this`, so each Calls must stay at a fixed address until its
    // client's last callback has run. The vectors of Calls below are sized once and never grown,
    // which keeps that address fixed.
    LMQHttpSuccessFun success()
    {
        return [this](const std::shared_ptr<LMQHttpAdepter>&, const Json& body) {
            list.push_back({ true, body, {}, core::MainLoop::main().isMainThread() });
        };
    }
    LMQHttpFailFun fail()
    {
        return [this](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            list.push_back({ false, nullptr, error, core::MainLoop::main().isMainThread() });
        };
    }
};

// Every test starts with the API host pointing at a fresh loopback server and with no shared
// HttpClient installed. TearDown clears both again, so a fake transport installed by one test
// never reaches the next one.
class LMQHttpAdepterTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        LMQHttpAdepter::setApiHost(server.baseUrl());
        net::HttpClient::setSharedInstance(nullptr);
    }
    void TearDown() override
    {
        net::HttpClient::setSharedInstance(nullptr);
        LMQHttpAdepter::setApiHost("");
        CoreFixture::TearDown();
    }

    // runUntil spins the main loop and returns false if `done` never became true. The tests wrap
    // it in ASSERT_TRUE so that a hang fails the test instead of letting it go on with missing
    // calls.
    bool waitFor(const std::function<bool()>& done) { return core::MainLoop::main().runUntil(done); }

    test::LoopbackServer server;
};

// The body holds non-ASCII text, an ampersand and escaped quotes. Comparing it byte for byte on
// the server side shows it is sent unchanged, not form-encoded or re-serialised.
const std::string kRequestText = "{\n  \"head\" : {\n    \"platform\" : \"iphone\",\n    \"uid\" : \"7\"\n  },\n"
                                 "  \"body\" : {\n    \"keyWord\" : \"新闻 & \\\"联播\\\"\"\n  }\n}";

// Sends one request for each supported type against a server that echoes the path. This shows the
// type-to-path mapping and the fixed request format in a single pass.
TEST_F(LMQHttpAdepterTest, EveryRequestTypeReachesItsPathWithTheWireForm)
{
    const std::vector<std::pair<LMQHttpReqType, std::string>> table = {
        { LMQTypeNewUser, "user/add" }, { LMQTypeGetIndexList, "index/list" }, { LMQTypeGetVODIndex, "vod/index" },
        { LMQTypeGetVODDCateItem, "vod/list" }, { LMQTypeGetVODDetail, "vod/detail" }, { LMQTypeGetLiveList, "live/list" },
        { LMQTypeGetLiveBill, "live/bill" }, { LMQTypeSearch, "search" }, { LMQTypeGetBoxList, "box/list" },
        { LMQTypeAddBox, "box/add" }, { LMQTypeRenameBox, "box/rename" }, { LMQTypeConnectBox, "box/connect" },
        { LMQTypeDeleteBox, "box/delete" }, { LMQTypeDisconnectBox, "box/disconnect" },
        { LMQTypeGetPlayHistory, "history/list" }, { LMQTypeAddPlayHistory, "history/add" },
        { LMQTypeGetCityList, "city/list" }, { LMQTypeGetVODSeries, "vod/series" }, { LMQTypeGetVODPrice, "vod/price" },
        { LMQTypeGetVODUrl, "vod/url" }, { LMQTypeRemoteKey, "remote/key" }, { LMQTypeRemoteSwitching, "remote/switching" },
        { LMQTypeGetPhotoList, "photo/list" }, { LMQTypeDeletePhoto, "photo/delete" }, { LMQTypeGetVersion, "version" },
    };
    // The size check catches a dropped row. The two enumerator values are pinned because the next
    // test casts raw integers to the enum, which only makes sense against a fixed numbering.
    ASSERT_EQ(table.size(), 25u);
    EXPECT_EQ(LMQTypeRenameBox, 11);
    EXPECT_EQ(LMQTypeConnectBox, 12);

    // Each reply names the path it came from, so a mix-up shows in the bodies.
    server.setHandler([](const test::LoopbackRequest& request) {
        // Code 1 puts every reply on the success path, so the body reaching each callback carries
        // the path that its request hit.
        return test::LoopbackReply::json(nlohmann::json { { "result", { { "code", 1 } } }, { "body", { { "path", request.path } } } }.dump());
    });
    std::vector<Calls> calls(table.size());
    // All 25 requests go out before any waiting, so the replies arrive in any order. A request
    // matched to the wrong callbacks would show up as a wrong path in a body.
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The clients are dropped at once: the requests keep them alive.
        LMQHttpAdepter::create()->requesetData(table[i].first, kRequestText, calls[i].success(), calls[i].fail());
    }
    // The wait needs only one call per client; the loop below then requires exactly one, so
    // duplicate deliveries fail too.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(calls.begin(), calls.end(), [](const Calls& c) { return !c.list.empty(); });
    }));

    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].second);
        ASSERT_EQ(calls[i].list.size(), 1u);
        EXPECT_TRUE(calls[i].list[0].success);
        EXPECT_TRUE(calls[i].list[0].onMainThread);
        // Every path sits under the same `/orvel-web/api/` prefix. For example, LMQTypeSearch is
        // expected at `/orvel-web/api/search`.
        EXPECT_EQ(calls[i].list[0].body, (nlohmann::json { { "path", "/orvel-web/api/" + table[i].second } }));
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), table.size());
    for (const auto& request : requests) {
        SCOPED_TRACE(request.path);
        // Every request is a POST with no query string, is labelled text/html, and carries the
        // caller's text unchanged as its body.
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.query, "");
        EXPECT_EQ(request.header("Content-Type"), "text/html");
        EXPECT_EQ(request.body, kRequestText);
    }
}

// Each type outside the table (23, 0, 27 and -1) must log exactly one error line and make no
// network call and no callback.
TEST_F(LMQHttpAdepterTest, UnsupportedTypesLogOneLineSendNothingAndCallNothing)
{
    std::vector<std::string> errors;
    // The observer collects only Error-level lines. It is removed before the assertions, so later
    // logging cannot change the count.
    int observer = core::Logging::addObserver([&](core::LogLevel level, const std::string& message) {
        if (level == core::LogLevel::Error)
            errors.push_back(message);
    });
    Calls calls;
    for (int type : { 23, 0, 27, -1 })
        LMQHttpAdepter::create()->requesetData(static_cast<LMQHttpReqType>(type), kRequestText, calls.success(), calls.fail());
    core::Logging::removeObserver(observer);
    ASSERT_EQ(errors.size(), 4u);
    // Each line ends with the method name, two commas and the type's integer value; the -1 case
    // shows the value is printed as a signed number.
    EXPECT_TRUE(errors[0].ends_with("requesetData ,,23")) << errors[0];
    EXPECT_TRUE(errors[1].ends_with("requesetData ,,0")) << errors[1];
    EXPECT_TRUE(errors[2].ends_with("requesetData ,,27")) << errors[2];
    EXPECT_TRUE(errors[3].ends_with("requesetData ,,-1")) << errors[3];

    // The callbacks are still replaced: a reply in flight reaches the new ones.
    test::LoopbackReply held = test::LoopbackReply::json("{\"result\":{\"code\":1},\"body\":1}");
    // A held reply stays unanswered until releaseHeld, which keeps the request in flight while the
    // client is called again.
    held.hold = true;
    server.setReply(held);
    auto client = LMQHttpAdepter::create();
    Calls first;
    Calls second;
    client->requesetData(LMQTypeGetVersion, "{}", first.success(), first.fail());
    // Waiting until the server holds the request ensures the unsupported call below happens while
    // a real request is pending.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Although nothing is sent for type 23, this call still installs `second` as the client's
    // callbacks. The held reply is therefore delivered to `second`, and `first` stays empty.
    client->requesetData(static_cast<LMQHttpReqType>(23), "{}", second.success(), second.fail());
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !second.list.empty(); }));
    EXPECT_TRUE(first.list.empty());
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(server.requestCount(), 1u) << "only the one supported request went out";
}

// A table test mapping each kind of HTTP reply to the callback it should reach and the exact error
// fields it should carry.
TEST_F(LMQHttpAdepterTest, EachReplyReachesTheRightCallbackWithTheRightError)
{
    struct Case {
        const char* name;
        int status;
        std::string contentType;
        std::string body;
        // Expected: success with `successBody`, or an error.
        bool success;
        Json successBody;
        std::string domain;
        std::int64_t code;
        std::optional<std::string> msg;
        std::optional<std::int64_t> infoCode;
    };
    const std::string json = "application/json";
    const std::string net = core::kHttpClientErrorDomain;
    // The fallback message expected whenever a server-domain or local error is raised without a
    // `msg` of its own.
    const std::string msg = "数据错误";
    // Three error domains appear. "server" is used when the envelope gives a numeric (or
    // numeric-text) code other than 1, or has no result, no code or no body; the code is then 0.
    // "local" is used when the shape is unusable; its code is then the HTTP status. For example,
    // `{"result":null}` with status 202 gives local/202. The HTTP-client domain covers status and
    // content-type rejections, as in "status 500", which fails even with code 1.
    const std::vector<Case> cases = {
        { "code 1 with an object body", 200, json, R"({"result":{"code":1,"msg":""},"body":{"a":[1,"x"]}})", true,
            Json::parse(R"({"a":[1,"x"]})"), "", 0, {}, {} },
        { "code as the text 1", 200, json, R"({"result":{"code":"1"},"body":{"b":2}})", true, Json::parse(R"({"b":2})"), "", 0, {}, {} },
        { "code 1 without body", 200, json, R"({"result":{"code":1}})", true, Json(), "", 0, {}, {} },
        { "array body, text/html, 201", 201, "text/html", R"({"result":{"code":1},"body":[3]})", true, Json::parse("[3]"), "", 0, {}, {} },
        { "text body", 200, json, R"({"result":{"code":1},"body":"t"})", true, Json("t"), "", 0, {}, {} },
        { "code 1301 with msg", 200, json, R"({"result":{"code":1301,"msg":"请先绑定机顶盒"}})", false, {}, "server", 1301,
            "请先绑定机顶盒", 1301 },
        { "code as the text 1301", 200, json, R"({"result":{"code":"1301"}})", false, {}, "server", 1301, msg, 1301 },
        { "code 0", 200, json, R"({"result":{"code":0}})", false, {}, "server", 0, msg, 0 },
        { "no result", 200, json, R"({"body":{}})", false, {}, "server", 0, msg, 0 },
        { "result without code", 200, json, R"({"result":{"msg":"m"}})", false, {}, "server", 0, "m", 0 },
        { "empty reply", 200, json, "", false, {}, "server", 0, msg, 0 },
        { "gbk message", 200, "text/html; charset=gbk", "{\"result\":{\"code\":2,\"msg\":\"\xD6\xD0\xCE\xC4\"}}", false, {}, "server", 2,
            "中文", 2 },
        { "top level array", 200, json, R"([{"result":{"code":1}}])", false, {}, "local", 200, msg, {} },
        { "result is a text", 200, json, R"({"result":"ok"})", false, {}, "local", 200, msg, {} },
        { "result is null", 202, json, R"({"result":null})", false, {}, "local", 202, msg, {} },
        { "code is null", 200, json, R"({"result":{"code":null}})", false, {}, "local", 200, msg, {} },
        { "code is an object", 200, json, R"({"result":{"code":{}}})", false, {}, "local", 200, msg, {} },
        { "code is true", 200, json, R"({"result":{"code":true},"body":{}})", false, {}, "local", 200, msg, {} },
        { "code is false", 200, json, R"({"result":{"code":false}})", false, {}, "local", 200, msg, {} },
        { "status 500", 500, json, R"({"result":{"code":1}})", false, {}, net, core::kErrorBadServerResponse, {}, {} },
        { "status 404", 404, "text/html", "<html></html>", false, {}, net, core::kErrorBadServerResponse, {}, {} },
        { "text/plain", 200, "text/plain", R"({"result":{"code":1}})", false, {}, net, core::kErrorUnacceptableContentType, {}, {} },
        { "not json", 200, "text/html", "<html></html>", false, {}, net, core::kErrorCannotParse, {}, {} },
    };
    // The request text names the case; all cases are in flight at once. The
    // server's threads outlive this test's body: the handler keeps a copy.
    server.setHandler([cases](const test::LoopbackRequest& request) {
        // The request body is the case index in decimal, so every concurrent request picks its own
        // case. at() throws rather than reading past the table.
        const auto& c = cases.at(static_cast<std::size_t>(std::stoi(request.body)));
        test::LoopbackReply reply;
        reply.status = c.status;
        reply.contentType = c.contentType;
        reply.body = c.body;
        return reply;
    });
    std::vector<Calls> calls(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        LMQHttpAdepter::create()->requesetData(LMQTypeGetIndexList, std::to_string(i), calls[i].success(), calls[i].fail());
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(calls.begin(), calls.end(), [](const Calls& c) { return !c.list.empty(); });
    }));
    // Running leftover tasks after the wait lets any second, queued callback run now, so the size
    // check below would catch it.
    core::MainLoop::main().runPending();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(calls[i].list.size(), 1u);
        const auto& call = calls[i].list[0];
        EXPECT_TRUE(call.onMainThread);
        ASSERT_EQ(call.success, c.success) << call.error.domain << " " << call.error.code << " " << call.error.description;
        if (c.success) {
            EXPECT_EQ(call.body, c.successBody);
            continue;
        }
        EXPECT_EQ(call.error.domain, c.domain);
        EXPECT_EQ(call.error.code, c.code);
        // The `msg` field is optional; `userInfo` contains a "msg" key exactly when a message was
        // set. For example, "status 500" carries neither.
        EXPECT_EQ(call.error.msg, c.msg);
        EXPECT_EQ(call.error.infoCode, c.infoCode);
        EXPECT_EQ(call.error.userInfo().contains("msg"), c.msg.has_value());
        // Whatever is not the server's word is no reply at all.
        EXPECT_EQ(replyFailureOf(call.error), c.domain == "server" ? LMQReplyFailure::Refused : LMQReplyFailure::Transport);
    }
}

// Shows that a throwing callback is caught, and that the failure callback then receives a local
// error whose code is the HTTP status.
TEST_F(LMQHttpAdepterTest, AnExceptionInACallbackBecomesTheLocalError)
{
    server.setHandler([](const test::LoopbackRequest& request) {
        // A body of "ok" gets a success reply with status 201; any other body gets server code 9.
        return request.body == "ok" ? test::LoopbackReply::json(R"({"result":{"code":1},"body":{}})", 201)
                                    : test::LoopbackReply::json(R"({"result":{"code":9,"msg":"no"}})");
    });
    std::vector<core::Error> failures;
    int successes = 0;
    auto throwingSuccess = [&](const std::shared_ptr<LMQHttpAdepter>&, const Json&) {
        ++successes;
        throw std::runtime_error("screen failed");
    };
    auto recordingFail = [&](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& e) { failures.push_back(e); };
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODDetail, "ok", throwingSuccess, recordingFail);
    ASSERT_TRUE(waitFor([&] { return !failures.empty(); }));
    // The success callback ran once, threw, and then the failure callback received local/201 with
    // the fallback message and no infoCode.
    EXPECT_EQ(successes, 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].domain, "local");
    EXPECT_EQ(failures[0].code, 201);
    EXPECT_EQ(failures[0].msg, "数据错误");
    EXPECT_FALSE(failures[0].infoCode);

    // A failure callback that throws on the server error is called again
    // with the local error; throwing then as well ends quietly.
    std::vector<std::string> domains;
    auto throwingFail = [&](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& e) {
        domains.push_back(e.domain);
        // A non-std exception type checks that any thrown value is caught, not just
        // std::exception.
        throw 42;
    };
    // A null success callback is accepted; only the failure path is used here.
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODDetail, "no", nullptr, throwingFail);
    ASSERT_TRUE(waitFor([&] { return domains.size() == 2; }));
    // The failure callback runs twice, first with the server error and then with the local one. No
    // third call follows the second throw.
    EXPECT_EQ(domains, (std::vector<std::string> { "server", "local" }));

    // Without callbacks a reply is simply dropped.
    auto quiet = LMQHttpAdepter::create();
    // The weak pointer shows when the client is released. Once the request ends with no callbacks
    // to call, the last reference goes and `watch` expires.
    std::weak_ptr<LMQHttpAdepter> watch = quiet;
    quiet->requesetData(LMQTypeGetVODDetail, "no", nullptr, nullptr);
    quiet.reset();
    ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
    EXPECT_EQ(domains.size(), 2u);
}

// Cancel acts only on the latest request a client started, and every reply goes to the callbacks
// of its latest call.
TEST_F(LMQHttpAdepterTest, CancelEndsTheLatestRequestOnceAndRepliesGoToTheLatestCallbacks)
{
    auto fresh = LMQHttpAdepter::create();
    fresh->cancel(); // nothing held: nothing happens

    test::LoopbackReply held = test::LoopbackReply::json(R"({"result":{"code":1},"body":"late"})");
    held.hold = true;
    server.setReply(held);
    auto client = LMQHttpAdepter::create();
    Calls first;
    Calls second;
    // The second call on the same client replaces the callbacks, so from here on both requests
    // report to `second`.
    client->requesetData(LMQTypeGetLiveBill, "1", first.success(), first.fail());
    client->requesetData(LMQTypeGetLiveBill, "2", second.success(), second.fail());
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));

    // The cancellation error arrives through the main loop, so runPending is needed before it
    // shows up in `second`.
    client->cancel();
    core::MainLoop::main().runPending();
    ASSERT_EQ(second.list.size(), 1u);
    EXPECT_FALSE(second.list[0].success);
    EXPECT_EQ(second.list[0].error.domain, core::kHttpClientErrorDomain);
    EXPECT_EQ(second.list[0].error.code, core::kErrorCancelled);
    // The cancellation is a plain HTTP-client error with no server message attached.
    EXPECT_FALSE(second.list[0].error.hasMsg());

    // The first request was only let go, not cancelled; its reply reaches
    // the callbacks of the latest call.
    server.releaseHeld();
    // Releasing both held replies yields one more call, not two: the cancelled request stays
    // ended, and only the first request's reply is delivered.
    ASSERT_TRUE(waitFor([&] { return second.list.size() == 2; }));
    EXPECT_TRUE(second.list[1].success);
    EXPECT_EQ(second.list[1].body, Json("late"));
    EXPECT_TRUE(first.list.empty());

    client->cancel(); // the held request is done: no further call
    core::MainLoop::main().runPending();
    EXPECT_EQ(second.list.size(), 2u);
}

// The request has a 20-second limit, and the pending request alone keeps the client alive.
TEST_F(LMQHttpAdepterTest, TheRequestTimesOutAfterTwentySecondsAndHoldsItsClientUntilThen)
{
    test::LoopbackReply held = test::LoopbackReply::json("{}");
    held.hold = true;
    server.setReply(held);
    Calls calls;
    auto client = LMQHttpAdepter::create();
    std::weak_ptr<LMQHttpAdepter> watch = client;
    // Sent from another thread, as the manager's queue does.
    std::thread([&, client] { client->requesetData(LMQTypeNewUser, kRequestText, calls.success(), calls.fail()); }).join();
    client.reset();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Nothing but the pending request references the client now, yet it is still alive.
    EXPECT_FALSE(watch.expired());

    // 19.9 seconds pass with no callback; the next 0.1 reaches exactly 20.0 and the timeout fires.
    advance(19.9);
    EXPECT_TRUE(calls.list.empty());
    advance(0.1);
    ASSERT_EQ(calls.list.size(), 1u);
    // The request was started on another thread, yet the timeout failure is still delivered on the
    // main thread.
    EXPECT_TRUE(calls.list[0].onMainThread);
    EXPECT_EQ(calls.list[0].error.domain, core::kHttpClientErrorDomain);
    EXPECT_EQ(calls.list[0].error.code, core::kErrorTimedOut);
    EXPECT_FALSE(calls.list[0].error.hasMsg());
    EXPECT_TRUE(watch.expired()) << "the client is released once its callback ran";
}

// Activity resets the 20-second wait, but an overall limit of one minute from the start still ends
// the request. Here one byte arrives per second: after 59 seconds nothing has happened, and at 60
// the timeout fires.
TEST_F(LMQHttpAdepterTest, AReplyThatKeepsTricklingFailsAMinuteAfterTheRequestStarted)
{
    auto fake = std::make_shared<test::FakeHttpTransport>();
    // This HttpClient wraps the fake transport, so requests are only recorded and time is driven
    // by advance. TearDown removes it.
    net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
    Calls calls;
    auto client = LMQHttpAdepter::create();
    client->requesetData(LMQTypeGetBoxList, kRequestText, calls.success(), calls.fail());
    // The request reaches the fake transport at once, inside the requesetData call.
    ASSERT_EQ(fake->count(), 1u);
    // A byte of the reply every second.
    for (int second = 1; second < 60; ++second) {
        advance(1);
        fake->activity(0);
    }
    EXPECT_TRUE(calls.list.empty());
    advance(1);
    ASSERT_EQ(calls.list.size(), 1u);
    EXPECT_FALSE(calls.list[0].success);
    EXPECT_EQ(calls.list[0].error.domain, core::kHttpClientErrorDomain);
    EXPECT_EQ(calls.list[0].error.code, core::kErrorTimedOut);
    EXPECT_FALSE(calls.list[0].error.hasMsg());
    // The timeout also aborts the transport request, so no further bytes are read.
    EXPECT_TRUE(fake->isAborted(0));
}

TEST_F(LMQHttpAdepterTest, ATransportFailureReachesTheFailureCallbackUnchanged)
{
    // The URL is taken while the server runs and the server is stopped afterwards, so the
    // connection is refused.
    test::LoopbackServer closed;
    LMQHttpAdepter::setApiHost(closed.baseUrl());
    closed.stop();

    Calls calls;
    LMQHttpAdepter::create()->requesetData(LMQTypeGetCityList, "{}", calls.success(), calls.fail());
    ASSERT_TRUE(waitFor([&] { return !calls.list.empty(); }));
    EXPECT_FALSE(calls.list[0].success);
    EXPECT_EQ(calls.list[0].error.domain, core::kHttpClientErrorDomain);
    // The HTTP client's connect error reaches the callback unchanged, with no fallback message
    // added.
    EXPECT_EQ(calls.list[0].error.code, core::kErrorCannotConnect);
    EXPECT_FALSE(calls.list[0].error.userInfo().contains("msg"));
}

TEST_F(LMQHttpAdepterTest, ARedirectToAnotherHostDoesNotCarryTheRequestThere)
{
    test::LoopbackServer elsewhere;
    // The server's threads outlive `elsewhere`: they keep its address, not it.
    server.setHandler([location = elsewhere.url("orvel-web/api/user/add")](const test::LoopbackRequest&) {
        // A 307 to a second loopback server; the request must not be replayed there.
        test::LoopbackReply reply = test::LoopbackReply::json("", 307);
        reply.headers = { { "Location", location } };
        return reply;
    });
    Calls calls;
    LMQHttpAdepter::create()->requesetData(LMQTypeNewUser, kRequestText, calls.success(), calls.fail());
    ASSERT_TRUE(waitFor([&] { return !calls.list.empty(); }));
    EXPECT_FALSE(calls.list[0].success);
    EXPECT_EQ(calls.list[0].error.domain, core::kHttpClientErrorDomain);
    EXPECT_FALSE(calls.list[0].error.hasMsg());
    // The original server saw the request once, and the redirect target saw nothing.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(elsewhere.requestCount(), 0u) << "the login envelope went to another host";
}

// A JSON array of `count` copies of `element`.
std::string arrayOf(const std::string& element, std::size_t count)
{
    // With zero copies there is no first element to double from, so the empty array is returned
    // directly.
    if (count == 0)
        return "[]";
    std::string text;
    // Two brackets plus each element and a comma: one byte more than needed, so no append below
    // can reallocate.
    text.reserve(2 + count * (element.size() + 1));
    text += '[';
    text += element;
    // Doubling: tens of millions of elements in a few dozen copies. The
    // room is reserved, so appending from the text itself stays in place.
    std::size_t done = 1;
    // Each pass copies everything after the '[' behind a new comma, doubling the element count.
    // For example, for 5 copies of "1": "[1" becomes "[1,1", then "[1,1,1,1" (4 copies), and the
    // tail loop adds the fifth.
    while (done * 2 <= count) {
        const std::size_t items = text.size() - 1;
        text += ',';
        // The source range starts past the '[' and stops before the comma just added, so it is
        // exactly the elements already written.
        text.append(text.data() + 1, items);
        done *= 2;
    }
    for (; done < count; ++done) {
        text += ',';
        text += element;
    }
    text += ']';
    return text;
}

// Oversized replies must fail without reading them all, and their handling must cost the main
// thread little CPU. A large but legitimate reply must still succeed.
TEST_F(LMQHttpAdepterTest, HostileRepliesAreRefusedWithoutWorkOnTheMainThread)
{
    const std::string net = core::kHttpClientErrorDomain;
    struct Case {
        const char* name;
        std::string_view body;
        bool declared; // a Content-Length, or the body ends with the connection
        std::string domain; // of the failure; "" for success
    };
    // A reply as large as the largest the API sends (ten guide days of a
    // thousand programmes: 40,000 values, 600 KB) still goes through.
    Json day = { { "code", "20260101" }, { "name", "周四" }, { "current", 0 },
        { "list", Json::parse(arrayOf(R"({"time":"00:00","name":"新闻联播 第一集","current":0})", 1000)) } };
    const std::string week = R"({"result":{"code":1},"body":)" + arrayOf(day.dump(), 10) + "}";
    // Each "{}," is three bytes, so 20 million copies make about 60 MB; the two arrays below are
    // each about 1 MB.
    const std::string huge = arrayOf("{}", 20'000'000);
    const std::string objects = arrayOf("{}", 350'000);
    const std::string numbers = arrayOf("1", 500'000);
    const std::vector<Case> cases = {
        { "60 MB array of {}", huge, true, net },
        { "60 MB array of {}, length not declared", huge, false, net },
        // Under the byte cap, over the element cap: refused before parsing.
        { "1 MB array of {}", objects, true, "server" },
        { "1 MB array of numbers", numbers, false, "server" },
        { "ten days of guide", week, true, "" },
    };

    // The server's side runs on a thread of its own, so the main thread's
    // CPU time is the application's alone.
    test::RawLoopbackPeer peer;
    LMQHttpAdepter::setApiHost(peer.url());
    std::vector<std::size_t> sent(cases.size());
    // Serves one case per connection, in order. It gives up if no client connects within the
    // accept wait.
    std::thread serving([&] {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (!peer.accept(60))
                return;
            peer.readHead();
            const auto& body = cases[i].body;
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            // With a declared length the size is known up front. Without one, the body simply ends
            // when the connection closes.
            head += cases[i].declared ? "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"
                                      : "Connection: close\r\n\r\n";
            peer.send(head);
            // The body is sent in 64 KiB slices until a send fails. `sent` records how far the
            // client read before it stopped taking data.
            for (std::size_t at = 0; at < body.size() && peer.send(body.substr(at, 1 << 16)); at += 1 << 16)
                sent[i] = std::min(body.size(), at + (1 << 16));
            peer.close();
        }
    });

    // Each reply is awaited in the main loop's own run, which sleeps until a
    // task comes: its CPU time is then the handling of the reply alone.
    struct Result {
        bool done { false };
        bool success { false };
        std::size_t bodySize { 0 };
        std::size_t lastListSize { 0 };
        core::Error error;
    };
    auto& loop = core::MainLoop::main();
    std::vector<Result> results(cases.size());
    std::atomic<bool> finished { false };
    // Polls for up to 1200 × 100 ms, which is two minutes. It then posts a quit with code 1, so a
    // stuck run returns even if no reply comes.
    std::thread watchdog([&] {
        // A safety net against a hang, not a delay of the system.
        for (int i = 0; i < 1200 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loop.post([&] { loop.quit(1); });
    });
    double mainThreadCpu = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto& result = results[i];
        // CPU time of this thread only, measured around each run; the sum is checked against the
        // 0.25 s limit at the end.
        const double before = test::threadCpuSeconds();
        LMQHttpAdepter::create()->requesetData(LMQTypeGetLiveBill, "{}",
            [&](const std::shared_ptr<LMQHttpAdepter>&, const Json& body) {
                // For the guide reply, `bodySize` is the number of days and `lastListSize` the
                // number of programmes on the last day.
                result = { true, true, body.size(), body.is_array() && !body.empty() ? body.back()["list"].size() : 0, {} };
                // Ends the loop.run below so the next case can start.
                loop.quit();
            },
            [&](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
                result = { true, false, 0, 0, error };
                loop.quit();
            });
        loop.run();
        mainThreadCpu += test::threadCpuSeconds() - before;
        // The run returned without a callback, so only the watchdog's quit ended it; the remaining
        // cases are skipped.
        if (!result.done) {
            ADD_FAILURE() << "no answer to " << cases[i].name;
            break;
        }
    }
    // The flag ends the watchdog's polling; its quit is still posted afterwards, before the loop
    // is reset.
    finished = true;
    watchdog.join();
    serving.join();
    loop.reset();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto& result = results[i];
        if (cases[i].domain.empty()) {
            ASSERT_TRUE(result.success) << result.error.domain << " " << result.error.description;
            EXPECT_EQ(result.bodySize, 10u);
            EXPECT_EQ(result.lastListSize, 1000u);
            continue;
        }
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error.domain, cases[i].domain);
        // Refusals in the server domain carry code 0; the oversized replies fail in the
        // HTTP-client domain as bad server responses.
        EXPECT_EQ(result.error.code, cases[i].domain == "server" ? 0 : core::kErrorBadServerResponse);
        if (cases[i].domain == net) {
            // Stopping well before 30 MB shows the byte cap ended the read early rather than after
            // the full 60 MB.
            EXPECT_LT(sent[i], 30'000'000u) << "the client went on reading";
        }
    }
    // Records the measured main-thread time in the test report, whether or not the limit below
    // holds.
    RecordProperty("mainThreadCpuMs", static_cast<int>(mainThreadCpu * 1000));
    // Reading such replies on the main thread took seconds and gigabytes.
    EXPECT_LT(mainThreadCpu, 0.25);
}

// The only things holding the client are the fake transport's pending request and the HttpClient
// that holds that transport.
TEST_F(LMQHttpAdepterTest, AClientWhoseRequestIsDroppedUnansweredIsFreed)
{
    auto fake = std::make_shared<test::FakeHttpTransport>();
    net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
    auto client = LMQHttpAdepter::create();
    std::weak_ptr<LMQHttpAdepter> watch = client;
    client->requesetData(LMQTypeGetVersion, "{}", nullptr, nullptr);
    ASSERT_EQ(fake->count(), 1u);
    // Requests skip the local cache and carry the 20-second timeout that the timeout test checks.
    EXPECT_TRUE(fake->request(0).ignoreLocalCache);
    EXPECT_DOUBLE_EQ(fake->request(0).timeout, 20.0);
    client.reset();
    EXPECT_FALSE(watch.expired()) << "held while its request is in flight";
    // Dropping the shared HttpClient and the fake together releases the unanswered request, and
    // with it the last reference to the client.
    net::HttpClient::setSharedInstance(nullptr);
    fake.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
