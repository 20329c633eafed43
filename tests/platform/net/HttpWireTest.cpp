// The real client (libcurl on its own thread) against the loopback server.
#include "platform/core/MainLoop.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpClient.h"
#include "support/CoreFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Outcome {
    int calls { 0 };
    bool onMainThread { false };
    net::HttpResponse response;
    std::optional<core::Error> error;
};

class HttpWireTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        client = std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>());
    }

    std::shared_ptr<Outcome> send(net::HttpRequest request, std::shared_ptr<net::HttpTask>* task = nullptr)
    {
        auto outcome = std::make_shared<Outcome>();
        auto started = client->send(std::move(request), [outcome](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            ++outcome->calls;
            outcome->onMainThread = core::MainLoop::main().isMainThread();
            outcome->response = response;
            outcome->error = error;
        });
        if (task)
            *task = started;
        return outcome;
    }

    std::shared_ptr<Outcome> sendAndWait(net::HttpRequest request)
    {
        auto outcome = send(std::move(request));
        EXPECT_TRUE(core::MainLoop::main().runUntil([&] { return outcome->calls > 0; }));
        return outcome;
    }

    test::LoopbackServer server;
    std::shared_ptr<net::HttpClient> client;
};

TEST_F(HttpWireTest, JsonTextPostGoesOutByteForByteAndTheReplyHeadersCanBeRead)
{
    test::LoopbackReply reply = test::LoopbackReply::json("{\"result\":{\"code\":1}}");
    reply.contentType = "text/html; charset=utf-8";
    reply.headers = { { "X-Check", "true" } };
    server.setReply(reply);

    const std::string text = "{\n  \"head\" : {\n    \"uid\" : \"u 1\"\n  },\n  \"body\" : {\n    \"keyWord\" : \"新闻\"\n  }\n}";
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("orvel-web/api/search");
    request.headers.set("Content-Type", "text/html");
    request.body = text;
    request.timeout = 20;
    request.acceptedContentTypes = { "application/json", "text/html" };
    request.replyFormat = net::HttpReplyFormat::Json;
    auto outcome = sendAndWait(request);

    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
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
    EXPECT_EQ(seen.body.find_first_of(" \"{}[]\n+"), std::string::npos) << seen.body;
    EXPECT_TRUE(seen.body.starts_with("type=0&openId=8800%201&files=%5B%0A"));
    EXPECT_EQ(seen.formValue("files"), files);
    EXPECT_EQ(seen.formValue("openId"), "8800 1");
}

TEST_F(HttpWireTest, MultipartStreamsTheFileAndReportsProgressUpToTheWholeBody)
{
    // A 1 MiB file with every byte value, so nothing is lost to text handling.
    auto path = std::filesystem::path(home()) / "photo.jpg";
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
    held.hold = true;
    server.setReply(held);
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.url("orvel-web/api/index/list");
    request.timeout = 20;

    std::shared_ptr<net::HttpTask> task;
    auto cancelled = send(request, &task);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 1; }));
    task->cancel();
    core::MainLoop::main().runPending();
    ASSERT_EQ(cancelled->calls, 1);
    EXPECT_EQ(cancelled->error->code, core::kErrorCancelled);

    auto timedOut = send(request);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return server.heldCount() == 2; }));
    advance(20);
    ASSERT_EQ(timedOut->calls, 1);
    EXPECT_EQ(timedOut->error->code, core::kErrorTimedOut);

    server.releaseHeld();
    core::MainLoop::main().runUntil([&] { return server.heldCount() == 0; });
    core::MainLoop::main().runPending();
    EXPECT_EQ(cancelled->calls, 1);
    EXPECT_EQ(timedOut->calls, 1);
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
    EXPECT_EQ(failed->response.status, 500);

    test::LoopbackServer closed;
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
    reply.contentType = "text/html; charset=\"GBK\"";
    reply.body = "{\"n\":\"\xD6\xD0\xCE\xC4\"}"; // 中文 in GBK
    server.setReply(reply);
    net::HttpRequest request;
    request.url = server.url("orvel-web/api/help");
    request.replyFormat = net::HttpReplyFormat::Json;
    auto outcome = sendAndWait(request);
    ASSERT_FALSE(outcome->error);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(outcome->response.charset(), "gbk");
    EXPECT_EQ(outcome->response.text(), "{\"n\":\"中文\"}");
}

} // namespace
