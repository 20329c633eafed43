/*
 * Passes named notifications both ways between a page's script and the screen showing it. Going to
 * the page, a notification is run at once through jsBridge.trigger when the page defines jsBridge;
 * otherwise it is held in a JSON array for that web view until the page signals NotificationReady.
 * Coming from the page, each navigation to the jsbridge scheme is cancelled and queued. The queue
 * is then drained one signal at a time: a message id is checked, the message is popped from the
 * page by script, and its name and userInfo go to the weakly held delegate. Every other web view
 * report is passed on to that delegate. The held queues must be touched on the main thread only.
 */
#include "viewcontroller/web/JSBridge.h"

#include "additions/StringtoJSONObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/services/web/WebView.h"
#include "viewcontroller/web/JSBridgeDelegate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace {

// JSON text that is also a script scriptLiteral; text that is not UTF-8 is
// replaced rather than refused.
std::string scriptLiteral(const Json& value)
{
    // Indent -1 gives compact one-line output and ensure_ascii false keeps non-ASCII characters as
    // they are. The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing, so
    // dumping never fails.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::shared_ptr<JSBridge> JSBridge::jsBridgeWithDelegate(const std::weak_ptr<JSBridgeDelegate>& delegate)
{
    // The constructor is private, so std::make_shared cannot reach it and the object is built with
    // new.
    return std::shared_ptr<JSBridge>(new JSBridge(delegate));
}

JSBridge::JSBridge(std::weak_ptr<JSBridgeDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

JSBridge::~JSBridge()
{
    m_delegate.reset();
}

// ---- Native to page -------------------------------------------------------------

std::string JSBridge::triggerScript(const std::string& name, const Json& userInfo)
{
    // The name goes in as a JSON string, so its quotes and backslashes arrive escaped. For
    // example, "refresh" with {"x":1} gives jsBridge.trigger("refresh",{"x":1}), and with null
    // userInfo it gives jsBridge.trigger("refresh").
    std::string script = "jsBridge.trigger(" + scriptLiteral(Json(name));
    if (!userInfo.is_null())
        script += "," + scriptLiteral(userInfo);
    return script + ")";
}

void JSBridge::postNotificationName(const std::string& name, const Json& userInfo, services::WebView& toWebView)
{
    // Readiness is probed by running a script on every call. A held entry stores userInfo only
    // when it is not null, so delivery later rebuilds the same trigger call.
    if (isReadyForWebView(toWebView)) {
        triggerJSEvent(name, userInfo, toWebView);
        return;
    }
    Json entry = { { "name", name } };
    if (!userInfo.is_null())
        entry["userInfo"] = userInfo;
    notificationQueueForWebView(toWebView).push_back(std::move(entry));
}

void JSBridge::triggerJSEvent(const std::string& name, const Json& userInfo, services::WebView& toWebView)
{
    toWebView.evaluateJavaScript(triggerScript(name, userInfo));
}

bool JSBridge::isReadyForWebView(services::WebView& webView)
{
    // Any answer other than exactly "true", including an empty one, counts as not ready.
    return webView.evaluateJavaScript("window['jsBridge']?'true':'false'") == "true";
}

Json& JSBridge::notificationQueueForWebView(services::WebView& webView)
{
    SK_ASSERT_MAIN_THREAD();
    // Queues of destroyed web views are dropped first. Because of the owner_less weak key, a new
    // view at a reused address still starts with its own empty queue.
    std::erase_if(m_queues, [](const auto& entry) { return entry.first.expired(); });
    // try_emplace leaves an existing queue untouched and only creates the empty array the first
    // time a view is seen.
    auto [it, added] = m_queues.try_emplace(webView.sharedView(), Json::array());
    (void)added;
    return it->second;
}

// ---- Page to native -------------------------------------------------------------

std::optional<std::string> JSBridge::messageIdOf(const std::string& host)
{
    if (!host.starts_with(kMessageSignal))
        return std::nullopt;
    const auto dash = host.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    // Everything after the first dash must be 1 to kMaximumIdDigits ASCII digits. "-12a", a bare
    // "-" and 16 digits all give none.
    std::string digits = host.substr(dash + 1);
    if (digits.empty() || digits.size() > kMaximumIdDigits
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros are stripped so the script gets a plain decimal literal: "007" gives "7" and
    // "000" gives "0".
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

void JSBridge::dispatchNotification(const std::string& host, services::WebView& fromWebView)
{
    if (host == kReadySignal) {
        // Taken out before delivery: each held notification reaches the page once.
        Json pending = std::exchange(notificationQueueForWebView(fromWebView), Json::array());
        for (const Json& entry : pending) {
            const auto info = entry.find("userInfo");
            triggerJSEvent(entry.value("name", ""), info == entry.end() ? Json() : *info, fromWebView);
        }
        return;
    }
    // Any other host under the jsbridge scheme is dropped without a log.
    if (!host.starts_with(kMessageSignal))
        return;
    const auto messageId = messageIdOf(host);
    if (!messageId) {
        SK_LOG_WARN("page bridge: ignoring a message signal without a decimal id");
        return;
    }
    // The message is popped from the page before the delegate is checked, so the page loses it
    // even when no delegate remains to hear it.
    const Json message = fetchNotificationWithId(*messageId, fromWebView);
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    std::string name;
    Json userInfo;
    // A null message still reaches the delegate, as name "" and null userInfo; a non-string "name"
    // is treated as absent.
    if (message.is_object()) {
        if (auto it = message.find("name"); it != message.end() && it->is_string())
            name = it->get<std::string>();
        if (auto it = message.find("userInfo"); it != message.end())
            userInfo = *it;
    }
    delegate->jsBridge(*this, name, userInfo, fromWebView);
}

Json JSBridge::fetchNotificationWithId(const std::string& messageId, services::WebView& fromWebView)
{
    const Json message = toJSONObject(fromWebView.evaluateJavaScript("jsBridge.popNotificationObject(" + messageId + ")"));
    return message.is_object() ? message : Json();
}

void JSBridge::dispatchPendingSignals()
{
    SK_ASSERT_MAIN_THREAD();
    if (m_dispatching)
        return; // the signal being handled is still waiting for its page
    m_dispatching = true;
    // The deque is re-read on each pass, so signals appended while one is being dispatched are
    // handled by this same loop, in order.
    while (!m_signals.empty()) {
        PendingSignal signal = std::move(m_signals.front());
        m_signals.pop_front();
        // Signals whose web view is gone by now are dropped.
        if (auto webView = signal.webView.lock())
            dispatchNotification(signal.host, *webView);
    }
    m_dispatching = false;
}

// ---- Web view reports -----------------------------------------------------------

bool JSBridge::webViewShouldStartLoad(services::WebView& webView, const services::WebRequest& request,
                                      const std::string& scheme, const std::string& host,
                                      services::WebNavigationType type)
{
    // Bridge signals are never loaded as pages. Any other navigation is allowed when there is no
    // delegate; otherwise the delegate decides.
    if (scheme == kScheme) {
        m_signals.push_back({ std::static_pointer_cast<services::WebView>(webView.sharedView()), host });
        dispatchPendingSignals();
        return false;
    }
    auto delegate = m_delegate.lock();
    return !delegate || delegate->webViewShouldStartLoad(webView, request, scheme, host, type);
}

void JSBridge::webViewDidStartLoad(services::WebView& webView)
{
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(webView);
}

void JSBridge::webViewDidFinishLoad(services::WebView& webView)
{
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(webView);
}

void JSBridge::webViewDidFailLoad(services::WebView& webView, const core::Error& error)
{
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFailLoad(webView, error);
}
