// Web views in the window show the demo server's pages with WebKitGTK: the
// page sits at the web view's frame, every navigation the page starts is
// asked about first, scripts run in the page and answer as text.
#include "DesktopFixture.h"

#include "platform/desktop/NativeWidgetLayer.h"
#include "platform/net/HttpClient.h"
#include "platform/services/web/WebBackend.h"
#include "platform/services/web/WebKitWebBackend.h"
#include "platform/services/web/WebView.h"
#include "platform/services/web/WebViewDelegate.h"

#include "support/DemoServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace ui;

// Records what the web view tells it; the page bridge's way of reading a
// message: a "jsbridge" address is never loaded, its message is popped from
// the page with a script while WebKit waits for the answer.
class PageWatcher : public services::WebViewDelegate {
public:
    bool webViewShouldStartLoad(services::WebView& view, const services::WebRequest& request, const std::string& scheme,
        const std::string& host, services::WebNavigationType type) override
    {
        asked.push_back(scheme + "://" + host);
        types.push_back(type);
        if (scheme != "jsbridge")
            return true;
        const std::string prefix = "PostNotificationWithClass-";
        if (host.rfind(prefix, 0) == 0)
            messages.push_back(view.evaluateJavaScript("jsBridge.popNotificationObject(" + host.substr(prefix.size()) + ")"));
        (void)request;
        return false;
    }
    void webViewDidStartLoad(services::WebView&) override { ++started; }
    void webViewDidFinishLoad(services::WebView&) override { ++finished; }
    void webViewDidFailLoad(services::WebView&, const core::Error& error) override { failures.push_back(error); }

    bool sawAsked(const std::string& address) const
    {
        return std::find(asked.begin(), asked.end(), address) != asked.end();
    }

    std::vector<std::string> asked;
    std::vector<services::WebNavigationType> types;
    std::vector<std::string> messages;
    std::vector<core::Error> failures;
    int started { 0 };
    int finished { 0 };
};

class WebKitWebViewTest : public test::DesktopFixture {
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.isRunning()) << server.error();
        webView = services::WebView::create({ 0, 64, 320, 400 });
        webView->setDelegate(watcher);
        window->addSubview(webView);
        show();
    }
    void TearDown() override
    {
        if (webView)
            webView->removeFromSuperview();
        webView.reset();
        DesktopFixture::TearDown();
    }
    bool loadAndWait(const services::WebRequest& request)
    {
        const int finished = watcher->finished;
        const std::size_t failed = watcher->failures.size();
        if (!webView->loadRequest(request))
            return false;
        return pumpUntil([&] { return watcher->finished > finished || watcher->failures.size() > failed; });
    }

    DemoServerProcess server;
    std::shared_ptr<PageWatcher> watcher { std::make_shared<PageWatcher>() };
    std::shared_ptr<services::WebView> webView;
};

TEST_F(WebKitWebViewTest, AHelpPageShowsAtTheFrameAndItsBridgeSignalsAreAskedAbout)
{
    // On a desktop the web views made by the screens are WebKit's.
    ASSERT_TRUE(std::dynamic_pointer_cast<services::WebKitWebBackend>(webView->backend()));

    services::WebRequest help;
    help.url = server.baseUrl() + "orvel-web/api/help";
    ASSERT_TRUE(loadAndWait(help));
    EXPECT_EQ(watcher->finished, 1);
    EXPECT_EQ(watcher->started, 1);
    EXPECT_TRUE(watcher->failures.empty());
    EXPECT_EQ(webView->evaluateJavaScript("document.title"), "帮助");
    EXPECT_EQ(webView->evaluateJavaScript("1 + 2"), "3");
    EXPECT_EQ(webView->evaluateJavaScript("undefined"), "");
    EXPECT_EQ(webView->evaluateJavaScript("throw new Error('no')"), "");

    // The page signals that its bridge is ready by a frame it cannot load.
    ASSERT_TRUE(pumpUntil([&] { return watcher->sawAsked("jsbridge://NotificationReady"); }, 60));
    // The page sends a message; it is read with a script during the decision.
    webView->evaluateJavaScript("jsBridge.post('vdetail_', { id: 'v1001', source: 'vod' })");
    ASSERT_TRUE(pumpUntil([&] { return !watcher->messages.empty(); }, 60));
    EXPECT_TRUE(watcher->sawAsked("jsbridge://PostNotificationWithClass-1"));
    EXPECT_EQ(watcher->messages.front(), R"({"name":"vdetail_","userInfo":{"id":"v1001","source":"vod"}})");
    EXPECT_EQ(watcher->finished, 1); // refused signals load nothing

    // The page's widget covers the web view's frame in the window.
    settle();
    GtkAllocation where {};
    gtk_widget_get_allocation(webView->nativeWidget(), &where);
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 128);
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 800);
    EXPECT_TRUE(gtk_widget_get_visible(webView->nativeWidget()));

    // Hidden, and then gone from the window, the page is taken down.
    webView->setHidden(true);
    settle();
    EXPECT_FALSE(gtk_widget_get_visible(webView->nativeWidget()));
    EXPECT_EQ(shown->nativeWidgets().shownCount(), 0u);
}

TEST_F(WebKitWebViewTest, APostShowsTheRepliedPageAndItsLinksAreAsked)
{
    services::WebRequest post;
    post.url = server.baseUrl() + "orvel-web/page/summer";
    post.method = "POST";
    post.headers.set("Content-Type", "application/json");
    post.body = R"({"head": {}, "body": {}})";
    ASSERT_TRUE(loadAndWait(post));
    ASSERT_TRUE(watcher->failures.empty()) << watcher->failures.front().description;
    EXPECT_EQ(watcher->started, 1);
    EXPECT_EQ(webView->evaluateJavaScript("document.title"), "暑期观影季");
    EXPECT_TRUE(server.waitForLog("POST /orvel-web/page/summer"));

    // A link the user follows is put to the delegate as a clicked link.
    const std::size_t before = watcher->asked.size();
    webView->evaluateJavaScript("var a = document.createElement('a'); a.href = '/orvel-web/page/family';"
                                "document.body.appendChild(a); a.click();");
    ASSERT_TRUE(pumpUntil([&] { return watcher->finished == 2; }, 60));
    ASSERT_GT(watcher->asked.size(), before);
    EXPECT_EQ(watcher->asked[before], "http://127.0.0.1");
    EXPECT_EQ(watcher->types[before], services::WebNavigationType::LinkClicked);
    EXPECT_EQ(webView->evaluateJavaScript("document.title"), "家庭相册上电视");
}

TEST_F(WebKitWebViewTest, LoadsThatCannotWorkFailWithAReason)
{
    services::WebRequest ftp;
    ftp.url = "ftp://127.0.0.1/help";
    ASSERT_TRUE(loadAndWait(ftp));
    ASSERT_EQ(watcher->failures.size(), 1u);
    EXPECT_EQ(watcher->failures[0].code, services::kWebViewUnsupportedURL);

    // A server that takes the connection and never answers: the request's
    // time-out, on the clock, ends the load.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    services::WebRequest slow;
    slow.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/page";
    slow.timeout = 15;
    ASSERT_TRUE(webView->loadRequest(slow));
    ASSERT_TRUE(pumpUntil([&] { return watcher->started == 2; }, 60));
    EXPECT_TRUE(webView->isLoading());
    advance(15);
    ASSERT_TRUE(pumpUntil([&] { return watcher->failures.size() == 2; }, 60));
    EXPECT_EQ(watcher->failures[1].code, services::kWebViewTimedOut);
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(watcher->finished, 0);
    ::close(silent);
}

} // namespace
