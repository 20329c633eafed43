/*
 * Checks the bridge between the app and a page in a web view. Each web view sends its loads to the
 * bridge, and the bridge sends messages and load reports on to a screen. Addresses with the
 * jsbridge scheme never load. Their host is either a ready signal, which delivers that web view's
 * queued notifications, or a message signal with a decimal id. For a message signal the bridge
 * runs a script to pop the page's message object and hands the parsed name and info to the screen.
 * Notifications sent before the page defines jsBridge wait in a queue kept per web view. Event
 * names are written as script string literals.
 */
#include "viewcontroller/web/JSBridge.h"

#include "platform/services/web/FakeWebBackend.h"
#include "platform/services/web/WebView.h"
#include "viewcontroller/web/JSBridgeDelegate.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using services::FakeWebBackend;
using services::WebView;

// The screen's side: records messages and reports; refuses loads of one host.
struct BridgeRecordingScreen : JSBridgeDelegate {
    // One message exactly as the bridge handed it over.
    struct Message {
        std::string name;
        Json userInfo;
    };
    void jsBridge(JSBridge&, const std::string& name, const Json& userInfo, WebView&) override
    {
        messages.push_back({ name, userInfo });
    }
    bool webViewShouldStartLoad(WebView&, const services::WebRequest&, const std::string& scheme,
                                const std::string& host, services::WebNavigationType) override
    {
        asked.push_back(scheme + "://" + host);
        return host != "blocked.test";
    }
    void webViewDidStartLoad(WebView&) override { reports.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { reports.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const core::Error& error) override { reports.push_back("fail " + error.domain); }

    std::vector<Message> messages;
    std::vector<std::string> asked;
    std::vector<std::string> reports;
};

// The bridge runs this before triggering an event. Until the fake is set to answer "true", the
// bridge treats the page as not ready and queues the event.
constexpr const char* kBridgeReadyProbe = "window['jsBridge']?'true':'false'";

class JSBridgeTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        backend = std::make_shared<FakeWebBackend>();
        web = WebView::create({ 0, 45, 320, 523 }, backend);
        screen = std::make_shared<BridgeRecordingScreen>();
        bridge = JSBridge::jsBridgeWithDelegate(screen);
        // The bridge is the web view's delegate, and the screen is the bridge's delegate, so every
        // load and signal passes through the bridge first.
        web->setDelegate(bridge);
    }

    // The page navigates to `url`; answers whether the web view went there.
    bool navigate(const std::string& url) { return backend->simulateNavigation(url); }

    std::shared_ptr<FakeWebBackend> backend;
    std::shared_ptr<WebView> web;
    std::shared_ptr<BridgeRecordingScreen> screen;
    std::shared_ptr<JSBridge> bridge;
};

TEST_F(JSBridgeTest, CatchesJsbridgeAddressesInAnyCaseAndLetsOtherLoadsAskTheScreen)
{
    struct Case {
        std::string url;
        bool navigates;
        bool askedScreen;
    };
    // The scheme matches in any case, and such addresses are swallowed without asking the screen.
    // Other addresses go to the screen, which refuses only blocked.test.
    const std::vector<Case> cases {
        { "jsbridge://NotificationReady", false, false },
        { "JSBridge://PostNotificationWithClass-7", false, false },
        { "JSBRIDGE://SomethingElse", false, false },
        { "http://example.test/page", true, true },
        { "https://blocked.test/ad", false, true },
    };
    for (const auto& c : cases) {
        const std::size_t asked = screen->asked.size();
        const std::size_t loads = backend->loads().size();
        EXPECT_EQ(navigate(c.url), c.navigates) << c.url;
        EXPECT_EQ(screen->asked.size() > asked, c.askedScreen) << c.url;
        EXPECT_EQ(backend->loads().size() > loads, c.navigates) << c.url;
    }
    // Only the message signal became a message (the page had none under 7).
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0].name, "");
}

TEST_F(JSBridgeTest, AMessageSignalPopsTheObjectUnderItsIdAndHandsItToTheScreen)
{
    // The fake answers a script only when the script text matches exactly, so this also pins the
    // pop script's form.
    backend->setScriptResult("jsBridge.popNotificationObject(7)",
        R"({"name": "vdetail_", "userInfo": {"id": "v1002", "source": "vod"}})");

    EXPECT_FALSE(navigate("jsbridge://PostNotificationWithClass-7"));

    EXPECT_EQ(backend->evaluations(), std::vector<std::string> { "jsBridge.popNotificationObject(7)" });
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0].name, "vdetail_");
    EXPECT_EQ(screen->messages[0].userInfo, (Json { { "id", "v1002" }, { "source", "vod" } }));
}

TEST_F(JSBridgeTest, OnlyADecimalIdReachesTheScript)
{
    struct Case {
        std::string host;
        std::optional<std::string> id; // none: refused, nothing evaluated, nobody told
    };
    // Leading zeros are dropped, so "0042" gives "42". Fifteen digits pass and sixteen do not. A
    // sign, an exponent, a percent escape, trailing text or an empty id is refused.
    const std::vector<Case> cases {
        { "PostNotificationWithClass-7", "7" },
        { "PostNotificationWithClass-0042", "42" },
        { "PostNotificationWithClass-0", "0" },
        { "PostNotificationWithClass-123456789012345", "123456789012345" },
        { "PostNotificationWithClass-1234567890123456", std::nullopt },
        { "PostNotificationWithClass", std::nullopt },
        { "PostNotificationWithClass-", std::nullopt },
        { "PostNotificationWithClass-7);alert(1", std::nullopt },
        { "PostNotificationWithClass-1e3", std::nullopt },
        { "PostNotificationWithClass--7", std::nullopt },
        { "PostNotificationWithClass-x", std::nullopt },
        { "PostNotificationWithClass-%37", std::nullopt },
    };
    test::LogCapture log(core::LogLevel::Warn);
    for (const auto& c : cases) {
        EXPECT_EQ(JSBridge::messageIdOf(c.host), c.id) << c.host;
        const std::size_t evaluated = backend->evaluations().size();
        const std::size_t told = screen->messages.size();
        // A refused id runs no script and reaches no screen. It only logs a warning.
        bridge->dispatchNotification(c.host, *web);
        if (c.id) {
            ASSERT_EQ(backend->evaluations().size(), evaluated + 1) << c.host;
            EXPECT_EQ(backend->evaluations().back(), "jsBridge.popNotificationObject(" + *c.id + ")");
            EXPECT_EQ(screen->messages.size(), told + 1) << c.host;
        } else {
            EXPECT_EQ(backend->evaluations().size(), evaluated) << c.host;
            EXPECT_EQ(screen->messages.size(), told) << c.host;
        }
    }
    EXPECT_TRUE(log.contains("ignoring a message signal without a decimal id")) << log.text();
}

TEST_F(JSBridgeTest, HostsAreComparedExactly)
{
    // Unlike the scheme, hosts are matched case for case, and a suffix or a different prefix is
    // not a match.
    for (const char* host : { "notificationready", "NotificationReady2", "postnotificationwithclass-7", "Other-7" }) {
        bridge->dispatchNotification(host, *web);
        EXPECT_TRUE(backend->evaluations().empty()) << host;
    }
    EXPECT_TRUE(screen->messages.empty());
}

TEST_F(JSBridgeTest, AnAnswerThatIsNoObjectIsAMessageWithoutNameOrInfo)
{
    struct Case {
        std::string answer;
        std::string name;
        Json userInfo;
    };
    // Any answer that is not a JSON object gives an empty name and a null info. A name that is not
    // a string is dropped, but the info is passed on whatever its type.
    const std::vector<Case> cases {
        { "", "", Json() },
        { "not json", "", Json() },
        { "[1, 2]", "", Json() },
        { "\"vdetail_\"", "", Json() },
        { R"({"userInfo": {"id": 3}})", "", Json { { "id", 3 } } },
        { R"({"name": 5, "userInfo": "text"})", "", Json("text") },
        { R"({"name": "vplay_"})", "vplay_", Json() },
    };
    for (const auto& c : cases) {
        backend->setScriptResult("jsBridge.popNotificationObject(1)", c.answer);
        screen->messages.clear();
        bridge->dispatchNotification("PostNotificationWithClass-1", *web);
        ASSERT_EQ(screen->messages.size(), 1u) << c.answer;
        EXPECT_EQ(screen->messages[0].name, c.name) << c.answer;
        EXPECT_EQ(screen->messages[0].userInfo, c.userInfo) << c.answer;
    }
}

TEST_F(JSBridgeTest, NotificationsWaitForTheReadySignalAndAreDeliveredOnce)
{
    // Each post runs the readiness probe once. Both probes fail, so both notifications wait in
    // this web view's queue.
    bridge->postNotificationName("first", Json { { "a", 1 } }, *web);
    bridge->postNotificationName("second", Json(), *web);
    EXPECT_EQ(backend->evaluations(), (std::vector<std::string> { kBridgeReadyProbe, kBridgeReadyProbe }));
    EXPECT_EQ(bridge->notificationQueueForWebView(*web).size(), 2u);

    navigate("jsbridge://NotificationReady");
    // The ready signal delivers the queue in posting order. A null info leaves out the second
    // argument to trigger.
    const std::vector<std::string> delivered { kBridgeReadyProbe, kBridgeReadyProbe, "jsBridge.trigger(\"first\",{\"a\":1})",
        "jsBridge.trigger(\"second\")" };
    EXPECT_EQ(backend->evaluations(), delivered);
    EXPECT_TRUE(bridge->notificationQueueForWebView(*web).empty());

    // The queue was emptied on delivery, so a repeated ready signal has nothing to send.
    navigate("jsbridge://NotificationReady");
    EXPECT_EQ(backend->evaluations(), delivered) << "a second ready signal delivers nothing again";

    // Once the page defines jsBridge, a notification goes straight in.
    backend->setScriptResult(kBridgeReadyProbe, "true");
    bridge->postNotificationName("third", Json { { "b", "x" } }, *web);
    EXPECT_EQ(backend->evaluations().back(), "jsBridge.trigger(\"third\",{\"b\":\"x\"})");
    EXPECT_TRUE(bridge->notificationQueueForWebView(*web).empty());
}

TEST_F(JSBridgeTest, EachWebViewHasItsOwnPendingList)
{
    // A second web view with its own backend but the same bridge. Its ready signal delivers only
    // its own queue and leaves the first web view's notification waiting.
    auto otherBackend = std::make_shared<FakeWebBackend>();
    auto other = WebView::create({ 0, 0, 320, 100 }, otherBackend);
    other->setDelegate(bridge);
    bridge->postNotificationName("mine", Json(), *web);
    bridge->postNotificationName("theirs", Json(), *other);

    otherBackend->simulateNavigation("jsbridge://NotificationReady");
    EXPECT_EQ(otherBackend->evaluations().back(), "jsBridge.trigger(\"theirs\")");
    EXPECT_EQ(bridge->notificationQueueForWebView(*web).size(), 1u);
}

TEST_F(JSBridgeTest, EventNamesAreScriptStringLiterals)
{
    struct Case {
        std::string name;
        Json userInfo;
        std::string script;
    };
    // The name is written as a double-quoted JSON string. Single quotes pass through unchanged,
    // while quotes, backslashes and newlines are escaped. Non-ASCII text is kept, and an invalid
    // byte becomes the UTF-8 bytes of the replacement character. The info follows in compact JSON.
    const std::vector<Case> cases {
        { "refresh", Json(), R"(jsBridge.trigger("refresh"))" },
        { "it's", Json(), R"(jsBridge.trigger("it's"))" },
        { "x'); alert('1", Json(), R"(jsBridge.trigger("x'); alert('1"))" },
        { "a\"b\\c\n", Json(), R"(jsBridge.trigger("a\"b\\c\n"))" },
        { "播放", Json { { "id", "v1" } }, R"(jsBridge.trigger("播放",{"id":"v1"}))" },
        { "bad\xff", Json(), "jsBridge.trigger(\"bad\xEF\xBF\xBD\")" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSBridge::triggerScript(c.name, c.userInfo), c.script) << c.name;
}

TEST_F(JSBridgeTest, PassesLoadReportsOnAndStopsOnceTheScreenIsGone)
{
    // Loads now stay pending until the test finishes or fails them, so the start and fail reports
    // can be seen in order.
    backend->setFinishesLoads(false);
    services::WebRequest help;
    help.url = "http://example.test/help";
    EXPECT_TRUE(web->loadRequest(help));
    core::Error timedOut;
    timedOut.domain = "WebView";
    timedOut.code = -1001;
    backend->failLoad(timedOut);
    EXPECT_EQ(screen->reports, (std::vector<std::string> { "start", "fail WebView" }));
    web->loadRequest(help);
    backend->finishLoad();
    EXPECT_EQ(screen->reports.back(), "finish");

    // Once the screen is gone, other loads go ahead without being refused, and bridge addresses
    // are still swallowed.
    screen.reset();
    EXPECT_TRUE(navigate("http://blocked.test/now-allowed"));
    backend->setScriptResult("jsBridge.popNotificationObject(2)", R"({"name": "vdetail_"})");
    EXPECT_FALSE(navigate("jsbridge://PostNotificationWithClass-2"));
}

// A page that goes on signalling while a script waits for its answer, as
// WebKit's page does while the bridge waits for one: each script it answers
// first starts the next of `signals`.
class SignallingPageBackend : public FakeWebBackend {
public:
    // Each evaluation first takes the oldest pending signal and navigates to it re-entrantly. Only
    // then does it return the script's answer.
    std::string evaluateJavaScript(const std::string& script) override
    {
        if (!signals.empty()) {
            const std::string next = signals.front();
            signals.erase(signals.begin());
            simulateNavigation(next);
        }
        return FakeWebBackend::evaluateJavaScript(script);
    }
    std::vector<std::string> signals;
};

// Records each message and whether it came while another was being handed over.
struct OneAtATimeScreen : JSBridgeDelegate {
    // Any message that arrives while the previous one is still being handled sets overlapped.
    void jsBridge(JSBridge&, const std::string& name, const Json&, WebView& webView) override
    {
        overlapped = overlapped || busy;
        busy = true;
        // The screen reads the page in turn (as a screen may).
        webView.evaluateJavaScript("document.title");
        names.push_back(name);
        busy = false;
    }
    std::vector<std::string> names;
    bool busy { false };
    bool overlapped { false };
};

TEST_F(JSBridgeTest, SignalsThatComeWhileAMessageIsReadWaitTheirTurnInThePagesOrder)
{
    auto page = std::make_shared<SignallingPageBackend>();
    auto view = WebView::create({ 0, 45, 320, 523 }, page);
    auto orderly = std::make_shared<OneAtATimeScreen>();
    auto ownBridge = JSBridge::jsBridgeWithDelegate(orderly);
    view->setDelegate(ownBridge);
    for (int id = 1; id <= 4; ++id) {
        page->setScriptResult("jsBridge.popNotificationObject(" + std::to_string(id) + ")",
            R"({"name": "vdetail_)" + std::to_string(id) + R"("})");
    }
    page->signals = { "jsbridge://PostNotificationWithClass-2", "jsbridge://PostNotificationWithClass-3",
        "jsbridge://PostNotificationWithClass-4" };

    // Each handover sets off the next signal from inside a script. Even so, the screen gets
    // messages 1 to 4 in the page's order, one finished before the next starts.
    EXPECT_FALSE(page->simulateNavigation("jsbridge://PostNotificationWithClass-1"));
    EXPECT_EQ(orderly->names, (std::vector<std::string> { "vdetail_1", "vdetail_2", "vdetail_3", "vdetail_4" }));
    EXPECT_FALSE(orderly->overlapped);
}

} // namespace
