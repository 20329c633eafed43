#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/services/web/WebBackend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct _WebKitWebView;

namespace net {
class HttpClient;
class HttpTask;
} // namespace net

namespace services {

// Web pages on WebKitGTK, for web views in a desktop window (needs GTK, that
// is an open desktop session). The page's widget is the web view's native
// widget.
//
// - Loads: GET goes to WebKit with the request's headers (a request that
//   ignores the local cache asks the server to revalidate); POST is sent with
//   the HTTP client, and its reply is shown by WebKit as the page at the
//   request's address (scripts, links and pictures work as in any page).
//   Only http and https load; others fail with kWebViewUnsupportedURL. A load
//   still under way after the request's time-out stops and fails with
//   kWebViewTimedOut. A load stopped or replaced reports nothing.
// - Every navigation the page starts itself (links, forms, scripts, frames,
//   redirects, new windows) is put to shouldStartLoad first, with the
//   navigation's type; WebKit waits for the answer. A new window's page
//   loads in this view when allowed. Replies WebKit cannot show are not
//   downloaded.
// - Scripts run in the page. evaluateJavaScript waits for the answer (at most
//   kScriptWait seconds, handling the desktop's events meanwhile) and answers
//   it as text: a string as it is, a number or boolean written out, nothing
//   for undefined, null, or an error.
class WebKitWebBackend : public WebBackend {
public:
    static constexpr double kScriptWait = 5;
    // Error domain of the failures WebKit reports (its own codes).
    static constexpr const char* kErrorDomain = "WebKit";

    static std::shared_ptr<WebKitWebBackend> create(std::shared_ptr<net::HttpClient> client);
    ~WebKitWebBackend() override;
    WebKitWebBackend(const WebKitWebBackend&) = delete;
    WebKitWebBackend& operator=(const WebKitWebBackend&) = delete;

    void load(const WebRequest& request) override;
    void stopLoading() override;
    bool isLoading() const override { return m_loading; }
    std::string evaluateJavaScript(const std::string& script) override;
    void evaluateJavaScriptAsync(const std::string& script, std::function<void(const std::string&)> completion) override;
    _GtkWidget* nativeWidget() const override;

private:
    friend struct WebKitSignals;

    explicit WebKitWebBackend(std::shared_ptr<net::HttpClient> client);
    void connect();
    void post(const WebRequest& request, std::uint64_t generation);
    void startTimeout(double seconds, std::uint64_t generation);
    void fail(const core::Error& error);

    std::shared_ptr<net::HttpClient> m_client;
    _WebKitWebView* m_view { nullptr };
    std::shared_ptr<net::HttpTask> m_task;
    core::DelayedCall m_timeout;
    std::uint64_t m_generation { 0 };
    // The address of the load this backend started: its navigation was
    // asked about already (by the web view), so it goes through unasked.
    std::optional<std::string> m_ownLoad;
    bool m_loading { false };
    bool m_failed { false };
    // WebKit's start of a POST reply shown as a page: reported already.
    bool m_startReported { false };
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace services
