// The real client (libcurl on its own thread) against the loopback server.
#include "platform/core/MainLoop.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpClient.h"
#include "support/CoreFixture.h"
#include "support/LoopbackServer.h"
#include "support/RawLoopbackPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

// The real transport, counting each report of bytes moved after the client
// has seen it: once the count goes up, the client has stamped the activity.
class CountingTransport : public net::HttpTransport {
public:
    // The client's activity handler runs before the count goes up, so a test that wakes on a
    // higher count knows the client has already stamped the activity. If the order were swapped,
    // the test could move the clock before the stamp and see a false time-out.
    void start(net::HttpTransferId id, const net::HttpRequest& request, net::HttpTransportHandlers handlers) override
    {
        auto activity = std::move(handlers.activity);
        // The wrapper captures `this`, so this transport must outlive every transfer it starts;
        // the client holds it through a shared_ptr.
        handlers.activity = [this, activity] {
            if (activity)
                activity();
            ++m_moves;
        };
        auto progress = std::move(handlers.progress);
        handlers.progress = [this, progress](std::int64_t written, std::int64_t expected) {
            // `m_written` is stored before the client's handler runs, so a waiter that sees the
            // count rise reads a value at least this recent.
            m_written = written;
            if (progress)
                progress(written, expected);
        };
        // The wrapped handlers go to a real transport, so the bytes on the wire are the same as in
        // the tests that use a plain CurlTransport.
        m_real.start(id, request, std::move(handlers));
    }
    void abort(net::HttpTransferId id) override { m_real.abort(id); }

    int moves() const { return m_moves; }
    // Request bytes sent so far (for requests that ask for upload progress).
    std::int64_t written() const { return m_written; }

private:
    net::CurlTransport m_real;
    // Both counters are atomic because the wrappers run on the transport's thread while the test
    // reads them on the main thread.
    std::atomic<int> m_moves { 0 };
    std::atomic<std::int64_t> m_written { 0 };
};

// Runs the main loop until the count passes `moves` and returns what runUntil returns, so callers
// can assert on it. Take `moves` just before the step that should cause activity.
bool waitForMoreThan(const CountingTransport& transport, int moves)
{
    return core::MainLoop::main().runUntil([&] { return transport.moves() > moves; });
}

struct WireOutcome {
    // Counts how many times the completion ran, so tests can check that it ran exactly once,
    // including after late replies.
    int calls { 0 };
    bool onMainThread { false };
    net::HttpResponse response;
    std::optional<core::Error> error;
};

class HttpWireTest : public test::CoreFixture {
protected:
    // Each test starts with a client on a plain CurlTransport. The timing tests replace it with
    // one on a CountingTransport before they send anything.
    void SetUp() override
    {
        CoreFixture::SetUp();
        client = std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>());
    }

    // The outcome is shared with the completion, so it stays valid for however long the callback
    // runs later. `task`, when given, receives the handle so the caller can cancel.
    std::shared_ptr<WireOutcome> send(net::HttpRequest request, std::shared_ptr<net::HttpTask>* task = nullptr)
    {
        auto outcome = std::make_shared<WireOutcome>();
        auto started = client->send(std::move(request), [outcome](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            ++outcome->calls;
            // Records whether the completion ran on the main loop's thread, even though the
            // transfer itself runs on the transport's thread.
            outcome->onMainThread = core::MainLoop::main().isMainThread();
            outcome->response = response;
            outcome->error = error;
        });
        if (task)
            *task = started;
        return outcome;
    }

    std::shared_ptr<WireOutcome> sendAndWait(net::HttpRequest request)
    {
        auto outcome = send(std::move(request));
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. If
        // the wait fails, `calls` stays 0 and the caller's ASSERT_EQ on it stops the test.
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return outcome->calls > 0; }));
        return outcome;
    }

    // `request` sent to a peer whose reply has no length and goes on (up to
    // 4 MB, or until the client hangs up), once it has ended.
    std::shared_ptr<WireOutcome> sendToEndlessReply(net::HttpRequest request)
    {
        // The peer is local to this helper, so its socket is gone once the helper returns, after
        // the completion has already run.
        test::RawLoopbackPeer peer;
        request.url = peer.url("endless");
        auto outcome = send(std::move(request));
        // The send comes before accept, so the client is already connecting when the peer takes
        // the connection.
        EXPECT_TRUE(peer.accept());
        peer.readHead();
        // Without Content-Length, and with Connection: close, the body runs until the socket
        // closes, so the client cannot know the reply's size in advance.
        peer.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string block(4096, 'x');
        // Stops after 1000 blocks of 4096 bytes (4,096,000 bytes), or at the first failed send,
        // which is when the client has dropped the connection.
        for (int i = 0; i < 1000 && peer.send(block); ++i) {
        }
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return outcome->calls > 0; }));
        return outcome;
    }

    test::LoopbackServer server;
    std::shared_ptr<net::HttpClient> client;
};

TEST_F(HttpWireTest, JsonTextPostGoesOutByteForByteAndTheReplyHeadersCanBeRead)
{
    // The reply's Content-Type carries a charset, which `charset()` must read out. The header is
    // stored as "X-Check" and read back as "x-check", which checks that lookup ignores case.
    test::LoopbackReply reply = test::LoopbackReply::json("{\"result\":{\"code\":1}}");
    reply.contentType = "text/html; charset=utf-8";
    reply.headers = { { "X-Check", "true" } };
    server.setReply(reply);

    // The text has newlines and non-ASCII UTF-8. Content-Length must match `text.size()` in bytes,
    // not in characters, and the server must receive the text byte for byte.
    const std::string text = "{\n  \"head\" : {\n    \"uid\" : \"u 1\"\n  },\n  \"body\" : {\n    \"keyWord\" : \"新闻\"\n  }\n}";
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("orvel-web/api/search");
    request.headers.set("Content-Type", "text/html");
    request.body = text;
    request.timeout = 20;
    // text/html is listed so that the server's text/html reply is accepted even though the request
    // asks for Json.
    request.acceptedContentTypes = { "application/json", "text/html" };
    request.replyFormat = net::HttpReplyFormat::Json;
    auto outcome = sendAndWait(request);

    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    // gtest builds the message only when the expectation fails, that is, when `error` holds a
    // value.
    EXPECT_FALSE(outcome->error) << outcome->error->description;
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.header("x-check"), "true");
    EXPECT_EQ(outcome->response.charset(), "utf-8");
    EXPECT_EQ(outcome->response.body, "{\"result\":{\"code\":1}}");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/orvel-web/api/search");
    EXPECT_EQ(seen[0].query, "");
    EXPECT_EQ(seen[0].header("Content-Type"), "text/html");
    EXPECT_EQ(seen[0].body, text);
    EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(text.size()));
    // Checks that the request carried no Expect header; the body went out with the head.
    EXPECT_FALSE(seen[0].header("Expect"));
}

TEST_F(HttpWireTest, FormPostEncodesEveryReservedByte)
{
    server.setReply([] {
        test::LoopbackReply r;
        r.contentType = "text/plain";
        r.body = "ok";
        return r;
    }());
    // The file name holds a space, '&', '=' and '+'. Each of these would change how the form is
    // parsed if it were sent unencoded.
    const std::string files = "[\n  {\n    \"src\" : \"a b&c=d+e.jpg\",\n    \"crc\" : 1\n  }\n]";
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("skupload/orvelCheckFile");
    request.setFormFields({ { "type", "0" }, { "openId", "8800 1" }, { "files", files } });
    request.acceptedContentTypes = { "text/plain", "text/html" };
    auto outcome = sendAndWait(request);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error);

    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    // None of these bytes may appear raw. A space must become %20, not '+', as the prefix check
    // below shows for "8800 1".
    EXPECT_EQ(seen.body.find_first_of(" \"{}[]\n+"), std::string::npos) << seen.body;
    EXPECT_TRUE(seen.body.starts_with("type=0&openId=8800%201&files=%5B%0A"));
    // formValue decodes the body, so this checks that the multi-line JSON survives the round trip
    // exactly.
    EXPECT_EQ(seen.formValue("files"), files);
    EXPECT_EQ(seen.formValue("openId"), "8800 1");
}

TEST_F(HttpWireTest, MultipartStreamsTheFileAndReportsProgressUpToTheWholeBody)
{
    // A 1 MiB file with every byte value, so nothing is lost to text handling.
    auto path = std::filesystem::path(home()) / "photo.jpg";
    // Byte i is (i*131)&0xff. For example, i=0 gives 0, i=1 gives 131 and i=2 gives 262&255=6.
    // Because 131 is odd, every 256 bytes cover all 256 values.
    std::string content(1 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 131) & 0xff);
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));

    test::LoopbackReply reply = test::LoopbackReply::json("{}");
    reply.headers = { { "check", "true" } };
    server.setReply(reply);

    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("skupload/uploadFile");
    const std::string octet = "application/octet-stream";
    // The assertions below show the second argument arriving as the part's file name and the
    // fourth as its content, which is empty here.
    request.setMultipartParts({
        net::MultipartPart::bytes("crc", "4294967295", octet, ""),
        net::MultipartPart::bytes("uploadId", "42", octet, ""),
        net::MultipartPart::bytes("server", "dir/\"x\"\r\nEvil: 1", octet, ""),
        net::MultipartPart::bytes("orvelTag", "true", octet, ""),
        net::MultipartPart::file("filename", "IMG_0001.JPG", octet, path.string(), static_cast<std::int64_t>(content.size())),
    });
    request.acceptedContentTypes = { "application/json", "text/json", "text/javascript" };
    request.replyFormat = net::HttpReplyFormat::Json;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    request.onUploadProgress = [&](std::int64_t written, std::int64_t expected) { progress.emplace_back(written, expected); };
    // bodyLength is taken before sending. The server's Content-Length, the size of the body it
    // received and every progress report's total must all equal it.
    const auto expected = request.bodyLength();
    auto outcome = sendAndWait(request);

    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error) << outcome->error->description;
    EXPECT_EQ(outcome->response.header("Check"), "true");

    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.header("Content-Length"), std::to_string(expected));
    EXPECT_EQ(static_cast<std::int64_t>(seen.body.size()), expected);
    ASSERT_EQ(seen.parts.size(), 5u);
    const char* names[] = { "crc", "uploadId", "server", "orvelTag", "filename" };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen.parts[i].name, names[i]);
        EXPECT_EQ(seen.parts[i].contentType, octet);
    }
    EXPECT_EQ(seen.parts[0].fileName, "4294967295");
    EXPECT_EQ(seen.parts[2].fileName, "dir/%22x%22%0D%0AEvil: 1") << "a file name cannot break the header line";
    EXPECT_EQ(seen.parts[3].content, "");
    EXPECT_EQ(seen.parts[4].fileName, "IMG_0001.JPG");
    EXPECT_TRUE(seen.parts[4].content == content) << "file part differs";

    ASSERT_FALSE(progress.empty());
    // `written` must rise strictly from report to report, and the total must never change. The
    // last report must equal the whole body, not just the file part.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].second, expected);
        if (i > 0) {
            EXPECT_GT(progress[i].first, progress[i - 1].first);
        }
    }
    EXPECT_EQ(progress.back().first, expected);
}

TEST_F(HttpWireTest, AMissingUploadFileFailsTheRequest)
{
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("skupload/uploadFile");
    // No file exists at this path, and the declared size of 1000 is never checked against one. The
    // request must fail with the client's error domain and no server message.
    request.setMultipartParts({ net::MultipartPart::file("filename", "gone.jpg", "application/octet-stream",
        (std::filesystem::path(home()) / "gone.jpg").string(), 1000) });
    auto outcome = sendAndWait(request);
    ASSERT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, core::kHttpClientErrorDomain);
    EXPECT_FALSE(outcome->error->hasMsg());
}

TEST_F(HttpWireTest, CancelAndTimeOutEndARequestTheServerHoldsBack)
{
    test::LoopbackReply held = test::LoopbackReply::json("{}");
    // With `hold`, the server keeps the request without replying until releaseHeld, so only a
    // cancel or a time-out can end it.
    held.hold = true;
    server.setReply(held);
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("orvel-web/api/index/list");
    request.timeout = 20;

    std::shared_ptr<net::HttpTask> task;
    auto cancelled = send(request, &task);
    // Waits until the server holds the request, so the cancel hits a transfer that is in flight,
    // not one still connecting.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 1; }));
    task->cancel();
    // runPending delivers the completion that the cancel queued, so exactly one call is there
    // straight away.
    core::MainLoop::main().runPending();
    ASSERT_EQ(cancelled->calls, 1);
    EXPECT_EQ(cancelled->error->code, core::kErrorCancelled);

    auto timedOut = send(request);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 2; }));
    // Moves the fixture's clock by the request's whole 20 s time-out; the completion runs within
    // `advance`.
    advance(20);
    ASSERT_EQ(timedOut->calls, 1);
    EXPECT_EQ(timedOut->error->code, core::kErrorTimedOut);

    // The released replies reach connections the client has already given up. The counts must stay
    // at 1, so no completion runs twice.
    server.releaseHeld();
    core::MainLoop::main().runUntil([&] { return server.heldCount() == 0; });
    core::MainLoop::main().runPending();
    EXPECT_EQ(cancelled->calls, 1);
    EXPECT_EQ(timedOut->calls, 1);
}

TEST_F(HttpWireTest, ASlowReplyThatKeepsMovingOutlastsItsTimeOutAndAStalledOneDoesNot)
{
    auto counting = std::make_shared<CountingTransport>();
    client = std::make_shared<net::HttpClient>(counting);
    test::RawLoopbackPeer peer;
    net::HttpRequest request;
    request.method = "POST";
    request.url = peer.url("orvel-web/api/live/bill");
    request.body = "{}";
    request.timeout = 20;
    request.replyFormat = net::HttpReplyFormat::Json;

    // One byte of the reply every 15 s: two minutes for a 20 s request.
    auto slow = send(request);
    ASSERT_TRUE(peer.accept());
    EXPECT_NE(peer.readHead().find("POST /orvel-web/api/live/bill"), std::string::npos);
    // Consumes the two-byte body "{}", so the next read by the peer would be a new request.
    EXPECT_EQ(peer.read(2), "{}");
    int moves = counting->moves();
    // Content-Length 8 matches the eight characters of {"a":12}, sent one at a time below.
    ASSERT_TRUE(peer.send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n\r\n"));
    ASSERT_TRUE(waitForMoreThan(*counting, moves));
    // Each gap is 15 s, under the 20 s time-out, so the idle timer never fires. The clock moves 8
    // × 15 = 120 s in all. Waiting on the count before each advance makes sure the previous byte
    // was stamped.
    for (char byte : std::string("{\"a\":12}")) {
        advance(15);
        moves = counting->moves();
        ASSERT_TRUE(peer.send(std::string(1, byte)));
        ASSERT_TRUE(waitForMoreThan(*counting, moves));
    }
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return slow->calls > 0; }));
    EXPECT_FALSE(slow->error) << slow->error->description;
    EXPECT_EQ(slow->response.body, "{\"a\":12}");

    // A reply that stops moving ends 20 s after its last byte.
    auto stalled = send(request);
    ASSERT_TRUE(peer.accept());
    peer.readHead();
    peer.read(2);
    // 15 s pass before any reply, then the head and "{" arrive. The time-out counts from that last
    // byte, so it fires 20 s later, not 5 s later.
    advance(15);
    moves = counting->moves();
    // Content-Length 100 with only one body byte sent, so the reply can never complete on its own.
    ASSERT_TRUE(peer.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{"));
    ASSERT_TRUE(waitForMoreThan(*counting, moves));
    advance(19.9);
    EXPECT_EQ(stalled->calls, 0);
    advance(0.1);
    ASSERT_EQ(stalled->calls, 1);
    EXPECT_EQ(stalled->error->code, core::kErrorTimedOut);
}

TEST_F(HttpWireTest, AReplyThatTricklesInEndsAtItsOverallLimit)
{
    auto counting = std::make_shared<CountingTransport>();
    client = std::make_shared<net::HttpClient>(counting);
    test::RawLoopbackPeer peer;
    net::HttpRequest request;
    request.method = "POST";
    request.url = peer.url("orvel-web/api/box/list");
    request.body = "{}";
    request.timeout = 20;
    // `overallTimeout` caps the whole request at 60 s however active it is; `timeout` alone would
    // never fire here.
    request.overallTimeout = 60;

    auto trickled = send(request);
    ASSERT_TRUE(peer.accept());
    peer.readHead();
    peer.read(2);
    int moves = counting->moves();
    ASSERT_TRUE(peer.send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n"));
    ASSERT_TRUE(waitForMoreThan(*counting, moves));
    // A byte every second: never idle for long.
    for (int second = 1; second < 60; ++second) {
        advance(1);
        moves = counting->moves();
        ASSERT_TRUE(peer.send(" "));
        ASSERT_TRUE(waitForMoreThan(*counting, moves));
    }
    EXPECT_EQ(trickled->calls, 0);
    advance(1);
    ASSERT_EQ(trickled->calls, 1);
    ASSERT_TRUE(trickled->error);
    EXPECT_EQ(trickled->error->code, core::kErrorTimedOut);
    EXPECT_EQ(trickled->error->description, "The request timed out.");
    // waitClosed confirms the client closed the socket rather than leaving it open after the
    // error.
    EXPECT_TRUE(peer.waitClosed()) << "the client lets the connection go";
}

TEST_F(HttpWireTest, AnUploadThatKeepsMovingOutlastsItsTimeOut)
{
    auto counting = std::make_shared<CountingTransport>();
    client = std::make_shared<net::HttpClient>(counting);
    // A reader with a small window: the client can only send as fast as it reads.
    test::RawLoopbackPeer peer(4096);
    auto path = std::filesystem::path(home()) / "photo.jpg";
    // 8 MiB of the same byte. Only the length and the pacing matter here, not the content.
    const std::string content(8 << 20, 'p');
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));

    net::HttpRequest request;
    request.method = "POST";
    request.url = peer.url("skupload/uploadFile");
    request.setMultipartParts({ net::MultipartPart::file("filename", "photo.jpg", "application/octet-stream",
        path.string(), static_cast<std::int64_t>(content.size())) });
    request.timeout = 60;
    // An empty handler still asks for upload progress, which is what lets CountingTransport see
    // `written`.
    request.onUploadProgress = [](std::int64_t, std::int64_t) { };
    const auto length = request.bodyLength();
    auto outcome = send(request);
    ASSERT_TRUE(peer.accept());
    peer.readHead();

    // 256 KiB read for every 20 s of clock time. While the client still has
    // bytes to send, each step waits for it to move some before the clock
    // goes on; once all are on their way, the clock stands still.
    std::int64_t received = 0;
    int steps = 0;
    // Reads at most 256 KiB per step, so 8 MiB takes at least 32 reads. Once `written` reaches
    // `length`, the remaining bytes are already queued, so the loop only drains them without
    // moving the clock.
    while (received < length) {
        int moves = counting->moves();
        std::string chunk = peer.read(static_cast<std::size_t>(std::min<std::int64_t>(256 << 10, length - received)));
        ASSERT_FALSE(chunk.empty()) << "after " << received << " bytes";
        received += static_cast<std::int64_t>(chunk.size());
        if (counting->written() == length)
            continue;
        // Waits for the read to show up as activity (or for the whole body to be handed over)
        // before the 20 s advance, which stays under the 60 s time-out.
        ASSERT_TRUE(core::MainLoop::main().runUntil(
            [&] { return counting->moves() > moves || counting->written() == length; }))
            << "after " << received << " bytes";
        advance(20);
        ++steps;
        // After every advance the request must still be open: moving bytes keeps restarting its
        // time-out.
        ASSERT_EQ(outcome->calls, 0) << "timed out after " << received << " bytes";
    }
    // 120 s is two of the 60 s time-outs, so the whole upload outlasts any single time-out by far.
    EXPECT_GT(steps * 20, 120) << "the upload should take more clock time than two of its time-outs";
    ASSERT_TRUE(peer.send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return outcome->calls > 0; }));
    EXPECT_FALSE(outcome->error) << outcome->error->description;
}

TEST_F(HttpWireTest, ARedirectToAnotherOriginIsFollowedOnlyWhereTheRequestAllowsIt)
{
    // A second server on its own port is a different origin from `server`.
    test::LoopbackServer elsewhere;
    elsewhere.setReply(test::LoopbackReply::json("{\"from\":\"elsewhere\"}"));
    // The server's threads outlive `elsewhere`: they keep its address, not it.
    server.route("/away", [location = elsewhere.url("collect")](const test::LoopbackRequest&) {
        test::LoopbackReply reply = test::LoopbackReply::json("", 307);
        reply.headers = { { "Location", location } };
        return reply;
    });
    server.route("/moved", [](const test::LoopbackRequest&) {
        test::LoopbackReply reply = test::LoopbackReply::json("", 307);
        // A relative Location resolves against `server`, so this redirect stays on the same
        // origin.
        reply.headers = { { "Location", "/here" } };
        return reply;
    });
    // Echoes the received body, which proves that the 307 made the client send "secret" again.
    server.route("/here", [](const test::LoopbackRequest& r) { return test::LoopbackReply::json("{\"body\":\"" + r.body + "\"}"); });

    net::HttpRequest request;
    request.method = "POST";
    request.body = "secret";
    request.redirects = net::HttpRedirects::SameOrigin;

    // Same origin: followed, the body sent again as a 307 asks.
    request.url = server.url("moved");
    auto same = sendAndWait(request);
    EXPECT_FALSE(same->error) << same->error->description;
    EXPECT_EQ(same->response.body, "{\"body\":\"secret\"}");

    // Another origin: refused before anything is sent there.
    request.url = server.url("away");
    auto away = sendAndWait(request);
    ASSERT_TRUE(away->error);
    EXPECT_EQ(away->error->domain, core::kHttpClientErrorDomain);
    EXPECT_EQ(away->error->description, "redirect to another origin refused");
    // Zero requests at `elsewhere` shows the refusal happened before any connection there.
    EXPECT_EQ(elsewhere.requestCount(), 0u);

    // Where the request allows it (pictures, web pages), it is followed.
    request.redirects = net::HttpRedirects::Follow;
    auto followed = sendAndWait(request);
    EXPECT_FALSE(followed->error);
    EXPECT_EQ(followed->response.body, "{\"from\":\"elsewhere\"}");
    EXPECT_EQ(elsewhere.requestCount(), 1u);
}

TEST_F(HttpWireTest, AReplyOverItsCapFailsWhetherItsLengthIsDeclaredOrNot)
{
    net::HttpRequest request;
    request.maxReplyBytes = 1000;

    // Declared: refused at the header.
    server.setReply(test::LoopbackReply::json(std::string(1001, ' ')));
    request.url = server.url("declared");
    auto declared = sendAndWait(request);
    ASSERT_TRUE(declared->error);
    EXPECT_EQ(declared->error->code, core::kErrorBadServerResponse);
    EXPECT_EQ(declared->error->description, "reply larger than 1000 bytes");

    // Up to the cap is fine.
    server.setReply(test::LoopbackReply::json(std::string(1000, ' ')));
    EXPECT_FALSE(sendAndWait(request)->error);

    // Undeclared (read until the connection closes): refused as it arrives.
    auto endless = sendToEndlessReply(request);
    ASSERT_TRUE(endless->error);
    EXPECT_EQ(endless->error->description, "reply larger than 1000 bytes");
}

TEST_F(HttpWireTest, AStreamedReplyReachesItsSinkInPiecesWithinItsCap)
{
    std::string picture(1 << 20, '\0');
    // i*7 alone repeats every 256 bytes; adding i/4096 shifts the pattern for each 4096-byte
    // block, so misplaced blocks would not compare equal.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7 + i / 4096);
    test::LoopbackReply reply;
    reply.contentType = "image/png";
    reply.body = picture;
    server.setReply(reply);

    // Written by the transport's thread, read once the request completed.
    struct Sunk {
        std::string bytes;
        std::size_t pieces { 0 };
        std::size_t largest { 0 };
    };
    auto sunk = std::make_shared<Sunk>();
    net::HttpRequest request;
    request.url = server.url("poster.png");
    request.replySink = [sunk](std::string_view bytes) {
        sunk->bytes.append(bytes);
        ++sunk->pieces;
        sunk->largest = std::max(sunk->largest, bytes.size());
        // Returning true tells the transport the bytes were kept and the transfer goes on.
        return true;
    };
    auto streamed = sendAndWait(request);
    ASSERT_FALSE(streamed->error) << streamed->error->description;
    // A streamed reply leaves `body` empty; `streamedBytes` records how much went to the sink.
    EXPECT_EQ(streamed->response.body.size(), 0u);
    EXPECT_EQ(streamed->response.streamedBytes, picture.size());
    EXPECT_TRUE(sunk->bytes == picture);
    EXPECT_GT(sunk->pieces, 1u);
    // More than one piece, and none over 64 KiB, shows the sink gets the body in pieces rather
    // than all at once.
    EXPECT_LE(sunk->largest, 64u * 1024);

    // The cap counts what went to the sink, whether the length is declared or not.
    request.maxReplyBytes = picture.size() - 1;
    auto declared = sendAndWait(request);
    ASSERT_TRUE(declared->error);
    EXPECT_EQ(declared->error->description, "reply larger than 1048575 bytes");
    request.maxReplyBytes = 100000;
    auto endless = sendToEndlessReply(request);
    ASSERT_TRUE(endless->error);
    EXPECT_EQ(endless->error->description, "reply larger than 100000 bytes");

    // A sink that cannot keep the bytes stops the transfer.
    request.url = server.url("poster.png");
    // The cap is set back to the full picture, so only the sink's refusal can fail this request.
    request.maxReplyBytes = picture.size();
    // A sink returning false ends the transfer with kErrorCannotWriteToFile.
    request.replySink = [](std::string_view) { return false; };
    auto refused = sendAndWait(request);
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code, core::kErrorCannotWriteToFile);
    EXPECT_EQ(refused->error->description, "the reply's body could not be kept");
}

TEST_F(HttpWireTest, ErrorStatusAndRefusedConnectionAreClientErrors)
{
    server.setReply(test::LoopbackReply::json("{\"result\":{\"code\":1}}", 500));
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("orvel-web/api/version");
    auto failed = sendAndWait(request);
    ASSERT_TRUE(failed->error);
    EXPECT_EQ(failed->error->code, core::kErrorBadServerResponse);
    // Even as an error, the response still carries the server's status of 500.
    EXPECT_EQ(failed->response.status, 500);

    test::LoopbackServer closed;
    // The URL is taken before `stop`, so it names a port with nothing listening. The request then
    // fails with kErrorCannotConnect and no message.
    std::string deadUrl = closed.url("x");
    closed.stop();
    request.url = deadUrl;
    auto refused = sendAndWait(request);
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code, core::kErrorCannotConnect);
    EXPECT_FALSE(refused->error->hasMsg());
}

TEST_F(HttpWireTest, ADeclaredCharsetIsDecodedToUtf8)
{
    test::LoopbackReply reply;
    // The charset is quoted and in capitals; `charset()` returns it unquoted and in lower case.
    reply.contentType = "text/html; charset=\"GBK\"";
    reply.body = "{\"n\":\"\xD6\xD0\xCE\xC4\"}"; // 中文 in GBK
    server.setReply(reply);
    net::HttpRequest request;
    request.url = server.url("orvel-web/api/help");
    request.replyFormat = net::HttpReplyFormat::Json;
    auto outcome = sendAndWait(request);
    ASSERT_FALSE(outcome->error);
    // The request never sets `method`, and the server sees GET.
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(outcome->response.charset(), "gbk");
    // `text()` decodes the body from the declared charset, so the UTF-8 result must match the
    // literal exactly.
    EXPECT_EQ(outcome->response.text(), "{\"n\":\"中文\"}");
}

} // namespace
