#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "support/CoreFixture.h"
#include "support/FakeHttpTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    int calls { 0 };
    net::HttpResponse response;
    std::optional<core::Error> error;
};

class HttpClientTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        fake = std::make_shared<test::FakeHttpTransport>();
        client = std::make_shared<net::HttpClient>(fake);
    }

    std::shared_ptr<net::HttpTask> send(net::HttpRequest request, std::shared_ptr<Outcome> outcome)
    {
        return client->send(std::move(request), [outcome](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            ++outcome->calls;
            outcome->response = response;
            outcome->error = error;
        });
    }

    static net::HttpRequest jsonRequest()
    {
        net::HttpRequest request;
        request.method = "POST";
        request.url = "http://api.invalid/x";
        request.timeout = 20;
        request.acceptedContentTypes = { "application/json", "text/html" };
        request.replyFormat = net::HttpReplyFormat::Json;
        return request;
    }

    std::shared_ptr<test::FakeHttpTransport> fake;
    std::shared_ptr<net::HttpClient> client;
};

TEST_F(HttpClientTest, TimesOutOnTheClockAndIgnoresALateReply)
{
    auto outcome = std::make_shared<Outcome>();
    send(jsonRequest(), outcome);
    advance(19.9);
    EXPECT_EQ(outcome->calls, 0);
    advance(0.1);
    ASSERT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, core::kHttpClientErrorDomain);
    EXPECT_EQ(outcome->error->code, core::kErrorTimedOut);
    EXPECT_FALSE(outcome->error->hasMsg());
    EXPECT_TRUE(fake->isAborted(0));

    fake->respond(0, 200, "application/json", "{}");
    core::MainLoop::main().runPending();
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(HttpClientTest, TheTimeOutCountsFromTheLastByteThatMoved)
{
    // Bytes moving every 15 s keep a 20 s request alive for a minute.
    auto outcome = std::make_shared<Outcome>();
    send(jsonRequest(), outcome);
    for (int i = 0; i < 4; ++i) {
        advance(15);
        fake->activity(0);
    }
    core::MainLoop::main().runPending();
    EXPECT_EQ(outcome->calls, 0);

    // Then nothing moves: it ends 20 s after the last byte, not earlier.
    advance(19.9);
    EXPECT_EQ(outcome->calls, 0);
    advance(0.1);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error->code, core::kErrorTimedOut);
    EXPECT_TRUE(fake->isAborted(0));
}

TEST_F(HttpClientTest, AnAcceptedReplyIsPreparedBeforeItsCompletionAndARefusedOneIsNot)
{
    struct Prepared {
        int calls { 0 };
        bool onMainThread { true };
        std::string body;
    };
    auto sendPrepared = [&](std::shared_ptr<Prepared> prepared, std::shared_ptr<Outcome> outcome) {
        auto request = jsonRequest();
        request.prepareReply = [prepared](net::HttpResponse& response) {
            ++prepared->calls;
            prepared->onMainThread = core::MainLoop::main().isMainThread();
            prepared->body = std::move(response.body);
        };
        send(std::move(request), outcome);
    };

    auto accepted = std::make_shared<Prepared>();
    auto outcome = std::make_shared<Outcome>();
    sendPrepared(accepted, outcome);
    std::thread([&] { fake->respond(0, 200, "application/json", "{\"a\":1}"); }).join();
    EXPECT_EQ(accepted->calls, 1) << "prepared on the transport's thread, before the main loop runs";
    EXPECT_FALSE(accepted->onMainThread);
    core::MainLoop::main().runPending();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(accepted->body, "{\"a\":1}");
    EXPECT_EQ(outcome->response.body, "") << "the body was taken, not copied";

    auto refused = std::make_shared<Prepared>();
    auto failed = std::make_shared<Outcome>();
    sendPrepared(refused, failed);
    fake->respond(1, 500, "application/json", "{}");
    core::MainLoop::main().runPending();
    ASSERT_EQ(failed->calls, 1);
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(refused->calls, 0);
}

TEST_F(HttpClientTest, CancelCompletesOnceOnTheMainLoopWithTheCancellationError)
{
    auto outcome = std::make_shared<Outcome>();
    auto task = send(jsonRequest(), outcome);
    task->cancel();
    EXPECT_EQ(outcome->calls, 0) << "completion waits for the main loop";
    EXPECT_TRUE(fake->isAborted(0));
    task->cancel();
    core::MainLoop::main().runPending();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error->code, core::kErrorCancelled);
    EXPECT_FALSE(outcome->error->hasMsg());

    advance(30); // the time-out was disarmed
    EXPECT_EQ(outcome->calls, 1);

    // A reply already handled is not turned into a cancellation.
    auto answered = std::make_shared<Outcome>();
    auto second = send(jsonRequest(), answered);
    fake->respond(1, 200, "application/json", "{\"a\":1}");
    second->cancel();
    core::MainLoop::main().runPending();
    ASSERT_EQ(answered->calls, 1);
    EXPECT_FALSE(answered->error);
    EXPECT_EQ(answered->response.body, "{\"a\":1}");
}

TEST_F(HttpClientTest, RepliesAreCheckedForStatusContentTypeAndJson)
{
    struct Case {
        const char* name;
        int status;
        const char* contentType;
        std::string body;
        net::HttpReplyFormat format;
        std::int64_t expected; // 0: accepted
    };
    using F = net::HttpReplyFormat;
    const Case cases[] = {
        { "json object", 200, "application/json", "{\"a\":1}", F::Json, 0 },
        { "html with charset", 200, "text/html; charset=UTF-8", "[1,2]", F::Json, 0 },
        { "upper-case type", 299, "Application/JSON", "{}", F::Json, 0 },
        { "empty body needs no type", 200, "", "", F::Json, 0 },
        { "blank body", 204, "application/json", "  \r\n", F::Json, 0 },
        { "byte order mark", 200, "application/json", "\xEF\xBB\xBF{}", F::Json, 0 },
        { "status 300", 300, "application/json", "{}", F::Json, core::kErrorBadServerResponse },
        { "status 199", 199, "application/json", "{}", F::Json, core::kErrorBadServerResponse },
        { "status 500, bad body", 500, "text/plain", "oops", F::Json, core::kErrorBadServerResponse },
        { "text/plain", 200, "text/plain", "{}", F::Json, core::kErrorUnacceptableContentType },
        { "no type with a body", 200, "", "{}", F::Json, core::kErrorUnacceptableContentType },
        { "not json", 200, "text/html", "<html>", F::Json, core::kErrorCannotParse },
        { "bare number", 200, "application/json", "123", F::Json, core::kErrorCannotParse },
        { "cut short", 200, "application/json", "{\"a\":", F::Json, core::kErrorCannotParse },
        { "bad utf-8", 200, "application/json", "{\"a\":\"\xC3\x28\"}", F::Json, core::kErrorCannotParse },
        { "raw reader takes any text", 200, "text/html", "<html>", F::Raw, 0 },
        { "gbk declared", 200, "text/html; charset=GBK", "{\"a\":\"\xD6\xD0\"}", F::Json, 0 },
        { "unknown charset", 200, "text/html; charset=x-nonesuch", "{}", F::Json, core::kErrorCannotParse },
    };
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = jsonRequest();
        request.replyFormat = c.format;
        auto outcome = std::make_shared<Outcome>();
        send(request, outcome);
        fake->respond(index++, c.status, c.contentType, c.body);
        core::MainLoop::main().runPending();
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->response.status, c.status);
        EXPECT_EQ(outcome->response.body, c.body);
        if (c.expected == 0) {
            EXPECT_FALSE(outcome->error) << outcome->error->description;
        } else {
            ASSERT_TRUE(outcome->error);
            EXPECT_EQ(outcome->error->code, c.expected);
            EXPECT_EQ(outcome->error->domain, core::kHttpClientErrorDomain);
            EXPECT_FALSE(outcome->error->hasMsg());
        }
    }
}

TEST_F(HttpClientTest, AStreamedReplyIsCheckedAsAnyOtherAndItsBodyGoesOnlyToItsSink)
{
    struct Case {
        const char* name;
        int status;
        const char* contentType;
        std::string body;
        std::int64_t expected; // 0: accepted
    };
    const Case cases[] = {
        { "a picture", 200, "image/png", std::string(40000, 'p'), 0 },
        { "empty needs no type", 200, "", "", 0 },
        { "another type", 200, "text/html", "<html>", core::kErrorUnacceptableContentType },
        { "no type with a body", 200, "", "?", core::kErrorUnacceptableContentType },
        { "an error page", 404, "image/png", "not here", core::kErrorBadServerResponse },
    };
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sunk;
        net::HttpRequest request;
        request.url = "http://img.invalid/a.png";
        request.acceptedContentTypes = { "image/png" };
        request.replySink = [&sunk](std::string_view bytes) {
            sunk.append(bytes);
            return true;
        };
        auto outcome = std::make_shared<Outcome>();
        send(request, outcome);
        fake->respond(index++, c.status, c.contentType, c.body);
        core::MainLoop::main().runPending();
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(sunk, c.body);
        EXPECT_EQ(outcome->response.body, "");
        EXPECT_EQ(outcome->response.streamedBytes, c.body.size());
        EXPECT_EQ(outcome->error ? outcome->error->code : 0, c.expected);
    }
}

// A transport may answer with the body in hand (a test's, a bench's): the
// client hands it to the sink as if it had streamed in, and holds no body
// beyond the request's limit either way.
TEST_F(HttpClientTest, ABodyAnsweredWholeGoesToTheSinkInPiecesWithinTheLimit)
{
    struct Case {
        const char* name;
        bool sink;
        std::size_t refuseAfter; // pieces the sink takes
        std::size_t maxReplyBytes;
        std::size_t bodyBytes;
        std::int64_t expected; // 0: accepted
    };
    const Case cases[] = {
        { "taken in pieces", true, 99, 1 << 20, 40000, 0 },
        { "the sink is full", true, 1, 1 << 20, 40000, core::kErrorCannotWriteToFile },
        { "beyond the limit, sinked", true, 99, 100, 101, core::kErrorBadServerResponse },
        { "beyond the limit, held", false, 0, 100, 101, core::kErrorBadServerResponse },
        { "at the limit, held", false, 0, 100, 100, 0 },
    };
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> pieces;
        std::string sunk;
        net::HttpRequest request;
        request.url = "http://img.invalid/a.png";
        request.maxReplyBytes = c.maxReplyBytes;
        if (c.sink) {
            request.replySink = [&, c](std::string_view bytes) {
                if (pieces.size() == c.refuseAfter)
                    return false;
                pieces.push_back(bytes.size());
                sunk.append(bytes);
                return true;
            };
        }
        auto outcome = std::make_shared<Outcome>();
        send(request, outcome);
        const std::string body(c.bodyBytes, 'b');
        fake->respond(index++, 200, "image/png", body);
        core::MainLoop::main().runPending();
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error ? outcome->error->code : 0, c.expected);
        if (c.sink) {
            EXPECT_EQ(outcome->response.body, "");
            EXPECT_EQ(outcome->response.streamedBytes, sunk.size());
            EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](std::size_t n) { return n <= 16 * 1024; }));
            if (c.expected == 0)
                EXPECT_EQ(sunk, body);
        }
    }
}

TEST_F(HttpClientTest, TransportErrorsPassThroughUnchanged)
{
    auto outcome = std::make_shared<Outcome>();
    send(jsonRequest(), outcome);
    core::Error refused { core::kHttpClientErrorDomain, core::kErrorCannotConnect, std::nullopt, std::nullopt, "refused" };
    fake->fail(0, refused);
    core::MainLoop::main().runPending();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error->code, core::kErrorCannotConnect);
    EXPECT_EQ(outcome->error->description, "refused");
    EXPECT_EQ(outcome->response.status, 0);
}

TEST_F(HttpClientTest, CompletionRunsOnTheMainThreadWhenTheTransportAnswersElsewhere)
{
    auto outcome = std::make_shared<Outcome>();
    bool onMain = false;
    client->send(jsonRequest(), [&](const net::HttpResponse&, const std::optional<core::Error>&) {
        onMain = core::MainLoop::main().isMainThread();
        ++outcome->calls;
    });
    std::thread([this] { fake->respond(0, 200, "application/json", "{}"); }).join();
    EXPECT_EQ(outcome->calls, 0);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return outcome->calls == 1; }));
    EXPECT_TRUE(onMain);
}

TEST_F(HttpClientTest, UploadProgressReachesTheMainLoopOnlyBeforeCompletion)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    auto request = jsonRequest();
    request.onUploadProgress = [&](std::int64_t written, std::int64_t expected) { reports.emplace_back(written, expected); };
    auto outcome = std::make_shared<Outcome>();
    send(request, outcome);
    fake->progress(0, 10, 100);
    fake->progress(0, 10, 100); // unchanged: not repeated
    fake->progress(0, 100, 100);
    EXPECT_TRUE(reports.empty());
    core::MainLoop::main().runPending();
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 10, 100 }, { 100, 100 } }));
    fake->respond(0, 200, "application/json", "{}");
    fake->progress(0, 100, 100);
    core::MainLoop::main().runPending();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(HttpClientTest, TheTaskHoldsWhatItsCompletionCapturesUntilItRan)
{
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    client->send(jsonRequest(), [owner](const net::HttpResponse&, const std::optional<core::Error>&) {});
    owner.reset();
    EXPECT_FALSE(watch.expired());
    fake->respond(0, 200, "application/json", "{}");
    core::MainLoop::main().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST_F(HttpClientTest, ARequestItsTransportDropsUnansweredLeavesNothingBehind)
{
    // The time-out timer must not keep the task (and what it holds) alive.
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    client->send(jsonRequest(), [owner](const net::HttpResponse&, const std::optional<core::Error>&) {});
    owner.reset();
    client.reset();
    fake.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
