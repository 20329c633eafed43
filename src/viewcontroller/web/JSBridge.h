#pragma once

#include "additions/Json.h"
#include "platform/services/web/WebViewDelegate.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class View;
}
class JSBridgeDelegate;

// Carries named notifications between the script of a page and the screen
// that shows it. The bridge is the web view's delegate: it catches the
// page's navigations to "jsbridge:" addresses and turns them into messages
// for its own delegate, and passes every other web view report on to it.
//
// The page's side (its script defines `window.jsBridge`):
//   jsbridge://NotificationReady               the page is ready: notifications
//                                              held for it are delivered, once
//   jsbridge://PostNotificationWithClass-<id>  a message waits under the
//                                              decimal <id>; the bridge takes it
//                                              with jsBridge.popNotificationObject(<id>),
//                                              which answers {"name", "userInfo"} as JSON text
// and jsBridge.trigger(name[, userInfo]) receives the screen's notifications.
//
// Signals the page sends while one is being handled (reading a message
// waits for the page) wait their turn: the screen hears the messages one at
// a time, in the page's order.
//
// Everything the bridge puts into a script is a number it has read back or
// a JSON literal, so nothing from the page or a caller is spliced in raw.
class JSBridge : public services::WebViewDelegate {
public:
    static constexpr const char* kScheme = "jsbridge";
    static constexpr const char* kReadySignal = "NotificationReady";
    static constexpr const char* kMessageSignal = "PostNotificationWithClass";
    // Longer ids are no message id of a page (and would not be exact in a script).
    static constexpr std::size_t kMaximumIdDigits = 15;

    // The caller keeps the bridge; the bridge keeps its delegate weakly.
    static std::shared_ptr<JSBridge> jsBridgeWithDelegate(const std::weak_ptr<JSBridgeDelegate>& delegate);
    ~JSBridge() override;

    // Sends a notification to the page now when it is ready, else holds it
    // until the page signals that it is. `userInfo` null: none.
    void postNotificationName(const std::string& name, const Json& userInfo, services::WebView& toWebView);
    // Delivers a notification to the page now.
    void triggerJSEvent(const std::string& name, const Json& userInfo, services::WebView& toWebView);
    // Whether the page's script defines jsBridge.
    bool isReadyForWebView(services::WebView& webView);
    // The notifications held for that web view ({"name", "userInfo"} objects,
    // oldest first), an empty array on first use.
    Json& notificationQueueForWebView(services::WebView& webView);
    // One signal from the page: the host of its jsbridge address.
    void dispatchNotification(const std::string& host, services::WebView& fromWebView);
    // The message the page holds under `messageId` (a decimal number): the
    // parsed object, or null when the answer is empty or not a JSON object.
    Json fetchNotificationWithId(const std::string& messageId, services::WebView& fromWebView);

    // The decimal id of a message signal's host ("PostNotificationWithClass-7"
    // gives "7"), without leading zeros; none when the host carries no such id.
    static std::optional<std::string> messageIdOf(const std::string& host);
    // The script that hands a notification to the page.
    static std::string triggerScript(const std::string& name, const Json& userInfo);

    // services::WebViewDelegate
    bool webViewShouldStartLoad(services::WebView& webView, const services::WebRequest& request,
                                const std::string& scheme, const std::string& host,
                                services::WebNavigationType type) override;
    void webViewDidStartLoad(services::WebView& webView) override;
    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoad(services::WebView& webView, const core::Error& error) override;

private:
    explicit JSBridge(std::weak_ptr<JSBridgeDelegate> delegate);

    using WebViewKey = std::weak_ptr<const ui::View>;

    // Handles the signals waiting, oldest first.
    void dispatchPendingSignals();

    std::weak_ptr<JSBridgeDelegate> m_delegate;
    // Keyed by the web view itself (not its address, which a later view may reuse).
    std::map<WebViewKey, Json, std::owner_less<WebViewKey>> m_queues;
    // Reading a message waits for the page's answer, and meanwhile the page's
    // next signals arrive: they wait their turn here, so the screen hears
    // them one at a time and in the page's order, however many come.
    struct PendingSignal {
        std::weak_ptr<services::WebView> webView;
        std::string host;
    };
    std::deque<PendingSignal> m_signals;
    bool m_dispatching { false };
};
