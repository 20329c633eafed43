/*
 * Exercises WebView against two backends: FakeWebBackend, which records loads and scripts and lets
 * the test drive navigations, finishes and failures by hand, and HeadlessWebBackend, which fetches
 * pages over HTTP from a local LoopbackServer and shows them as text. A RecordingDelegate logs
 * every delegate call as a short string, so each test compares the exact sequence of should,
 * start, finish and fail entries. Headless loads reply asynchronously, so those tests issue a load
 * and then run the main loop until the delegate log settles.
 */
#include "platform/services/web/WebView.h"

#include "platform/core/MainLoop.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/services/web/FakeWebBackend.h"
#include "platform/services/web/HeadlessWebBackend.h"
#include "platform/services/web/PageTextView.h"
#include "platform/ui/Label.h"
#include "platform/services/web/WebViewDelegate.h"
#include "platform/ui/ScrollView.h"

#include "support/CoreFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace services;

// Writes each call as text; refuses navigations to the schemes in `refused`.
struct RecordingDelegate : WebViewDelegate {
    bool webViewShouldStartLoad(WebView&, const WebRequest& request, const std::string& scheme, const std::string& host,
                                WebNavigationType) override
    {
        calls.push_back("should:" + scheme + ":" + host);
        (void)request;
        // Returning false cancels the navigation; with the default "jsbridge" the page's bridge
        // signals are refused while every other scheme is let through.
        return scheme != refused;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const core::Error& error) override
    {
        calls.push_back("fail:" + error.domain + ":" + std::to_string(error.code));
    }
    std::vector<std::string> calls;
    // Tests may clear this to let every scheme past the delegate, which leaves any rejection to
    // the web view itself.
    std::string refused { "jsbridge" };
};

class WebViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A fresh delegate per test, so the call log always starts empty.
        delegate = std::make_shared<RecordingDelegate>();
    }
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(WebViewTest, RequestsSplitTheirURLIntoSchemeAndHost)
{
    struct Case {
        std::string url, scheme, host;
    };
    // The scheme is lower-cased while the host keeps its case; user info, port, path and query are
    // dropped, the brackets of an IPv6 literal are stripped, and a URL with no "//" or no scheme
    // at all yields an empty host or empty parts.
    const std::vector<Case> cases {
        { "http://example.test/help?x=1", "http", "example.test" },
        { "HTTPS://user:pw@Example.test:8443/a", "https", "Example.test" },
        { "jsbridge://NotificationReady", "jsbridge", "NotificationReady" },
        { "jsbridge://PostNotificationWithClass-12", "jsbridge", "PostNotificationWithClass-12" },
        { "http://[::1]:80/", "http", "::1" },
        { "about:blank", "about", "" },
        { "no scheme here", "", "" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        WebRequest request;
        request.url = c.url;
        EXPECT_EQ(request.scheme(), c.scheme) << c.url;
        EXPECT_EQ(request.host(), c.host) << c.url;
    }
}

TEST_F(WebViewTest, FakeBackendRecordsLoadsScriptsAndPageNavigations)
{
    auto backend = std::make_shared<FakeWebBackend>();
    auto web = WebView::create({ 0, 45, 320, 523 }, backend);
    web->setDelegate(delegate);
    // The scroll view fills the web view's bounds, so the frame origin 0,45 becomes 0,0 while the
    // size 320x523 is kept.
    EXPECT_EQ(web->scrollView()->frame(), (ui::Rect { 0, 0, 320, 523 }));
    EXPECT_EQ(web->scrollView()->superview(), web);

    WebRequest post;
    post.url = "http://api.test/jump";
    post.method = "POST";
    post.headers.set("Content-Type", "text/html");
    post.body = "{\"head\":{}}";
    post.cachePolicy = WebCachePolicy::ReloadIgnoringLocalCacheData;
    post.timeout = 20;
    // With the fake backend the load finishes at once, so the whole should/start/finish sequence
    // is already logged when loadRequest returns.
    EXPECT_TRUE(web->loadRequest(post));
    ASSERT_EQ(backend->loads().size(), 1u);
    EXPECT_EQ(backend->loads()[0].method, "POST");
    EXPECT_EQ(backend->loads()[0].body, post.body);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:http:api.test", "start", "finish" }));

    delegate->calls.clear();
    // The page's bridge signal is refused by the delegate and loads nothing.
    EXPECT_FALSE(backend->simulateNavigation("jsbridge://NotificationReady"));
    // An allowed navigation is loaded like any other request, raising the load count to two and
    // replacing web->request().
    EXPECT_TRUE(backend->simulateNavigation("http://api.test/next"));
    EXPECT_EQ(backend->loads().size(), 2u);
    EXPECT_EQ(web->request().url, "http://api.test/next");
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string> { "should:jsbridge:NotificationReady", "should:http:api.test", "start", "finish" }));

    backend->setScriptResult("window['jsBridge']?'true':'false'", "true");
    EXPECT_EQ(web->evaluateJavaScript("window['jsBridge']?'true':'false'"), "true");
    // A script with no preset result evaluates to the empty string but is still recorded, so two
    // evaluations are counted.
    EXPECT_EQ(web->evaluateJavaScript("jsBridge.popNotificationObject(3)"), "");
    EXPECT_EQ(backend->evaluations().size(), 2u);

    delegate->calls.clear();
    // Loads now stay pending until the test reports an outcome, which lets isLoading be seen true
    // and a failure be delivered.
    backend->setFinishesLoads(false);
    web->loadRequest(post);
    EXPECT_TRUE(web->isLoading());
    core::Error error;
    error.domain = "net";
    error.code = -1001;
    // The failure's domain and code reach the delegate unchanged, and the load ends.
    backend->failLoad(error);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:http:api.test", "start", "fail:net:-1001" }));

    // Once the web view is gone the backend's reports go nowhere.
    web->loadRequest(post);
    delegate->calls.clear();
    // The test still holds the backend, so its later finishLoad and simulateNavigation run with no
    // web view left to report to.
    web.reset();
    backend->finishLoad();
    backend->simulateNavigation("http://api.test/after");
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(WebViewTest, HeadlessBackendLoadsGetAndPostOverHttpAndRunsNoScripts)
{
    test::LoopbackServer server;
    server.route("/page", [](const test::LoopbackRequest& request) {
        test::LoopbackReply reply;
        reply.contentType = "text/html";
        reply.body = "<html>" + request.method + ":" + request.body + "</html>";
        return reply;
    });
    server.route("/missing", [](const test::LoopbackRequest&) {
        test::LoopbackReply reply;
        reply.status = 404;
        reply.contentType = "text/html";
        return reply;
    });
    auto client = std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>());
    auto backend = std::make_shared<HeadlessWebBackend>(client);
    auto web = WebView::create({ 0, 0, 320, 480 }, backend);
    web->setDelegate(delegate);
    // A load has settled once the last logged call is a finish or a fail; runUntil turns the main
    // loop until then, and the ASSERT stops the test if it returns false.
    auto settled = [&] { return !delegate->calls.empty() && (delegate->calls.back() == "finish" || delegate->calls.back().starts_with("fail")); };

    WebRequest get;
    get.url = server.url("page");
    web->loadRequest(get);
    ASSERT_TRUE(core::MainLoop::main().runUntil(settled));
    // A GET sends no body, so the route echoes an empty string after the method.
    EXPECT_EQ(backend->content(), "<html>GET:</html>");

    delegate->calls.clear();
    WebRequest post;
    post.url = server.url("page");
    post.method = "POST";
    post.headers.set("Content-Type", "text/html");
    post.body = "envelope";
    web->loadRequest(post);
    ASSERT_TRUE(core::MainLoop::main().runUntil(settled));
    EXPECT_EQ(delegate->calls.back(), "finish");
    EXPECT_EQ(backend->content(), "<html>POST:envelope</html>");
    ASSERT_FALSE(server.requests().empty());
    // The header set on the WebRequest travels with the POST to the server.
    EXPECT_EQ(server.requests().back().header("Content-Type"), "text/html");
    // The headless backend runs no JavaScript: any script evaluates to the empty string.
    EXPECT_EQ(web->evaluateJavaScript("window['jsBridge']?'true':'false'"), "");

    delegate->calls.clear();
    WebRequest missing;
    missing.url = server.url("missing");
    web->loadRequest(missing);
    ASSERT_TRUE(core::MainLoop::main().runUntil(settled));
    // A 404 reply ends the load with a fail entry in the net domain rather than a finish.
    EXPECT_TRUE(delegate->calls.back().starts_with("fail:net:"));

    // Schemes other than http(s) never reach the network.
    delegate->calls.clear();
    // With the delegate approving every scheme, the file: URL gets past should (with an empty
    // host) and is then turned away after start by the web view itself, with domain WebView and
    // code -1002.
    delegate->refused.clear();
    WebRequest file;
    file.url = "file:///etc/passwd";
    web->loadRequest(file);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:file:", "start", "fail:WebView:-1002" }));
}

TEST_F(WebViewTest, HeadlessBackendShowsALoadedPageAsItsTextInPlaceOfThePageBefore)
{
    test::LoopbackServer server;
    server.route("/help", [](const test::LoopbackRequest& request) {
        test::LoopbackReply reply;
        reply.contentType = "text/html";
        reply.body = request.body.empty()
            ? "<html><head><title>t</title></head><body><h1>使用帮助</h1><p>连接机顶盒后，在“我的”页面打开遥控器，即可用手机操作电视。</p>"
              "<a href=\"#\">观看《鲸落之城》</a></body></html>"
            : "<p>second</p>";
        return reply;
    });
    auto client = std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>());
    auto web = WebView::create({ 0, 0, 320, 480 }, std::make_shared<HeadlessWebBackend>(client));
    web->setDelegate(delegate);
    WebRequest help;
    help.url = server.url("help");
    web->loadRequest(help);
    // Waits for a finish only; a fail would leave the loop turning until runUntil returns false.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !delegate->calls.empty() && delegate->calls.back() == "finish"; }));

    // Collects the PageTextView children of the scroll view; it is called afresh after each load,
    // since a load can swap the page view.
    auto pages = [&] {
        std::vector<std::shared_ptr<PageTextView>> found;
        for (const auto& view : web->scrollView()->subviews()) {
            if (auto page = std::dynamic_pointer_cast<PageTextView>(view))
                found.push_back(page);
        }
        return found;
    };
    ASSERT_EQ(pages().size(), 1u);
    const auto& labels = pages()[0]->labels();
    // One label per text block: the heading, the paragraph and the link text.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->text(), "使用帮助");
    EXPECT_TRUE(labels[0]->font().bold);
    // The long paragraph has to wrap inside the 320-wide view, so its label is taller than the
    // one-line heading.
    EXPECT_GT(labels[1]->frame().size.height, labels[0]->frame().size.height) << "the paragraph wraps";
    EXPECT_LE(labels[1]->frame().maxX(), 320 - PageTextView::kMargin);
    EXPECT_FALSE(labels[1]->isTruncated());
    // The scroll view's content height follows the page view, so the whole text can be scrolled.
    EXPECT_EQ(web->scrollView()->contentSize().height, pages()[0]->frame().size.height);

    delegate->calls.clear();
    help.method = "POST";
    help.body = "again";
    // A non-empty body makes the route return the short page, so the checks below prove the old
    // page was replaced rather than added to.
    web->loadRequest(help);
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !delegate->calls.empty() && delegate->calls.back() == "finish"; }));
    ASSERT_EQ(pages().size(), 1u);
    ASSERT_EQ(pages()[0]->labels().size(), 1u);
    EXPECT_EQ(pages()[0]->labels()[0]->text(), "second");
}

TEST_F(WebViewTest, AStoppedOrReplacedLoadReportsNothing)
{
    test::LoopbackServer server;
    server.route("/slow", [](const test::LoopbackRequest&) {
        test::LoopbackReply reply;
        reply.contentType = "text/html";
        reply.body = "slow";
        return reply;
    });
    auto client = std::make_shared<net::HttpClient>(std::make_shared<net::CurlTransport>());
    auto backend = std::make_shared<HeadlessWebBackend>(client);
    auto web = WebView::create({}, backend);
    web->setDelegate(delegate);
    WebRequest first;
    first.url = server.url("slow");
    web->loadRequest(first);
    // stopLoading ends the first load at once and, as the final log shows, without any fail or
    // finish entry.
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    WebRequest second = first;
    // The query makes the second URL differ from the first.
    second.url = server.url("slow") + "?2";
    web->loadRequest(second);
    // Only one finish is expected, and it comes from the second load.
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return delegate->calls.back() == "finish"; }));
    // Turns the loop a further 0.1 seconds with a condition that never holds, so any late reply to
    // the stopped load has time to arrive and show up in the log.
    core::MainLoop::main().runUntil([] { return false; }, 0.1);
    // Both loads logged should and start, but only the second one finished; the stopped load added
    // nothing.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:http:127.0.0.1", "start", "should:http:127.0.0.1", "start", "finish" }));
}

} // namespace
