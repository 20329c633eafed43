/*
 * Runs web pages in a WebKitGTK web view and turns WebKit's signals into the backend's events. GET
 * loads go straight to WebKit. Other methods go through the HTTP client, and WebKit then shows the
 * reply from memory. Both paths share a generation counter, a time-out and m_ownLoad, which lets
 * the backend's own navigation pass the policy check unasked. Every other navigation is decided on
 * a later main-loop turn through shouldStartLoad. Callbacks that can outlive the backend hold a
 * weak_ptr to m_alive and do nothing once it has expired.
 */
#include "platform/services/web/WebKitWebBackend.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <webkit2/webkit2.h>

#include <chrono>

namespace services {

namespace {

// One engine context for every page: its cache, cookies and storage live
// under the application's own folders, not the user's browser's.
WebKitWebContext* sharedContext()
{
    // A function-local static, so the context is built once on first use and never released.
    static WebKitWebContext* context = [] {
        const std::string cache = core::Paths::join(core::Paths::cachesDir(), "web");
        const std::string data = core::Paths::join(core::Paths::dataDir(), "web");
        // Cache files go under <caches>/web and stored site data under <data>/web.
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr);
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
        // The context keeps the data manager itself, so this reference is dropped.
        g_object_unref(manager);
        return made;
    }();
    return context;
}

// Maps WebKit's navigation kind onto WebNavigationType; the return after the switch covers any
// value outside the listed cases.
WebNavigationType navigationType(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebNavigationType::FormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER: return WebNavigationType::Other;
    }
    return WebNavigationType::Other;
}

// Undefined, null or a missing value gives ""; anything else uses the script engine's string
// conversion, e.g. the number 3 gives "3" and true gives "true".
std::string textOf(JSCValue* value)
{
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return {};
    char* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// Allocated per script call and passed through WebKit's user data; alive is a weak copy of the
// backend's m_alive.
struct ScriptCall {
    std::weak_ptr<bool> alive;
    std::function<void(const std::string&)> completion;
};

void scriptDone(GObject* source, GAsyncResult* result, gpointer data)
{
    // Takes ownership of the ScriptCall so it is deleted on every path out of this function.
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::string text;
    if (value) {
        text = textOf(value);
        g_object_unref(value);
    } else if (error) {
        SK_LOG_DEBUG("page script failed: %s", error->message);
    }
    if (error)
        g_error_free(error);
    // The completion runs only while the backend that started the script still exists.
    if (!call->alive.expired() && call->completion)
        call->completion(text);
}

} // namespace

// WebKit's signals; the backend disconnects them before it goes.
struct WebKitSignals {
    // Returns TRUE on every path, so WebKit treats each decision as taken here, now or later.
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
        gpointer data)
    {
        auto* self = static_cast<WebKitWebBackend*>(data);
        // Response decisions are settled at once by MIME support and never reach the delegate.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // Nothing is downloaded: what WebKit cannot show is not taken.
            if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        WebKitNavigationAction* action
            = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* uriRequest = webkit_navigation_action_get_request(action);
        WebRequest request;
        request.url = webkit_uri_request_get_uri(uriRequest) ? webkit_uri_request_get_uri(uriRequest) : "";
        if (const char* method = webkit_uri_request_get_http_method(uriRequest))
            request.method = method;
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        // A load started by load() or post() matches m_ownLoad and passes without asking; reset()
        // consumes it, so a later navigation to the same address is asked again. New-window
        // actions never take this path.
        if (!newWindow && self->m_ownLoad && *self->m_ownLoad == request.url) {
            self->m_ownLoad.reset();
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        // WebKit waits for the answer; the delegate is asked on the main
        // loop's next turn, outside WebKit's own call.
        const WebNavigationType navigation = navigationType(webkit_navigation_action_get_navigation_type(action));
        // The decision is used after this handler returns, so it is kept alive until the unref at
        // the end of the posted task.
        g_object_ref(decision);
        std::weak_ptr<bool> alive = self->m_alive;
        // self is a raw pointer; each use inside the task is guarded by alive.
        core::MainLoop::main().post([self, alive, decision, request, navigation, newWindow] {
            bool allowed = false;
            if (!alive.expired()) {
                auto ask = self->m_events.shouldStartLoad;
                // With no shouldStartLoad handler every navigation is allowed.
                allowed = !ask || ask(request, navigation);
            }
            // The delegate may have let the web view (and this) go.
            if (alive.expired() || newWindow || !allowed)
                webkit_policy_decision_ignore(decision);
            else
                webkit_policy_decision_use(decision);
            // WebKit's own new window is always refused. When the delegate allows an http(s)
            // target, it is loaded in this view instead, and m_ownLoad lets that load's policy
            // check pass unasked.
            if (!alive.expired() && newWindow && allowed && request.isHttp()) {
                self->m_ownLoad = request.url;
                webkit_web_view_load_uri(self->m_view, request.url.c_str());
            }
            g_object_unref(decision);
        });
        return TRUE;
    }

    // A start with m_startReported set is the start of a POST reply shown by post(), which
    // reported didStartLoad already, so it is swallowed once.
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<WebKitWebBackend*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->m_loading = true;
            self->m_failed = false;
            if (self->m_startReported) {
                self->m_startReported = false;
                return;
            }
            if (auto start = self->m_events.didStartLoad)
                start();
            return;
        }
        // Only the finish of a load still marked loading counts. After a failure, finishing
        // reports nothing because loadFailed has already reported it.
        if (event != WEBKIT_LOAD_FINISHED || !self->m_loading)
            return;
        self->m_loading = false;
        self->m_timeout.cancel();
        if (self->m_failed)
            return;
        if (auto finish = self->m_events.didFinishLoad)
            finish();
    }

    // m_failed is set first so the finish event that follows the failure does not report
    // didFinishLoad.
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto* self = static_cast<WebKitWebBackend*>(data);
        self->m_failed = true;
        if (!self->m_loading)
            return TRUE;
        // Stopped or replaced by another load: nothing to report.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            self->m_loading = false;
            return TRUE;
        }
        core::Error failure;
        failure.domain = WebKitWebBackend::kErrorDomain;
        failure.code = error ? error->code : 0;
        failure.description = std::string(error ? error->message : "the page did not load") + " (" + (uri ? uri : "") + ")";
        self->m_timeout.cancel();
        self->fail(failure);
        return TRUE; // no error page of WebKit's own
    }
};

std::shared_ptr<WebKitWebBackend> WebKitWebBackend::create(std::shared_ptr<net::HttpClient> client)
{
    // The constructor is private so connect() always runs after construction; the signal handlers
    // receive this raw pointer.
    auto backend = std::shared_ptr<WebKitWebBackend>(new WebKitWebBackend(std::move(client)));
    backend->connect();
    return backend;
}

WebKitWebBackend::WebKitWebBackend(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
    , m_view(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), nullptr)))
{
    // Sinks the widget's floating reference so the backend holds a real one, released in the
    // destructor.
    g_object_ref_sink(m_view);
}

void WebKitWebBackend::connect()
{
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(WebKitSignals::decidePolicy), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(WebKitSignals::loadChanged), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(WebKitSignals::loadFailed), this);
}

// alive is cleared first so posted policy tasks, timers, HTTP replies and script completions all
// see it expired. Signals are disconnected before stopping, so nothing WebKit emits while stopping
// reaches this object.
WebKitWebBackend::~WebKitWebBackend()
{
    *m_alive = false;
    m_alive.reset();
    m_timeout.cancel();
    if (auto task = std::move(m_task))
        task->cancel();
    g_signal_handlers_disconnect_by_data(m_view, this);
    webkit_web_view_stop_loading(m_view);
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
}

_GtkWidget* WebKitWebBackend::nativeWidget() const
{
    return GTK_WIDGET(m_view);
}

void WebKitWebBackend::load(const WebRequest& request)
{
    // stopLoading bumps the generation, so replies and timers of the previous load are ignored;
    // the new generation is captured after it.
    stopLoading();
    const std::uint64_t generation = m_generation;
    m_failed = false;
    m_startReported = false;
    // Non-http schemes, or no HTTP client, report a start and then a failure right away. alive is
    // checked between the two because didStartLoad may destroy the backend.
    if (!request.isHttp() || !m_client) {
        std::weak_ptr<bool> alive = m_alive;
        if (auto start = m_events.didStartLoad)
            start();
        if (!alive.expired())
            fail(request.unsupportedSchemeError());
        return;
    }
    m_loading = true;
    startTimeout(request.timeout, generation);
    // Every method other than GET, not only POST, goes through the HTTP client.
    if (request.method != "GET") {
        post(request, generation);
        return;
    }
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
        for (const auto& [name, value] : request.headers.entries())
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        if (request.cachePolicy == WebCachePolicy::ReloadIgnoringLocalCacheData)
            soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    }
    // Stores WebKit's normalized form of the URL, so it compares equal to the URI the navigation's
    // policy decision carries.
    m_ownLoad = webkit_uri_request_get_uri(uriRequest);
    webkit_web_view_load_request(m_view, uriRequest);
    g_object_unref(uriRequest);
}

void WebKitWebBackend::post(const WebRequest& request, std::uint64_t generation)
{
    // WebKit cannot send a body of ours: the client does, and the reply is
    // shown as the page at the request's address.
    m_startReported = true;
    std::weak_ptr<bool> alive = m_alive;
    if (auto start = m_events.didStartLoad)
        start();
    // The start handler may have destroyed the backend or begun another load.
    if (alive.expired() || generation != m_generation)
        return;
    // The task is kept so stopLoading and the destructor can cancel it.
    m_task = m_client->send(request.httpRequest(),
        [this, alive, generation, url = request.url](const net::HttpResponse& response, const std::optional<core::Error>& error) {
            if (alive.expired() || generation != m_generation)
                return;
            m_task.reset();
            if (error) {
                // No WebKit load will follow a failed request, so the pending start suppression is
                // cleared.
                m_startReported = false;
                m_timeout.cancel();
                fail(*error);
                return;
            }
            // Defaults when the response lacks them: the request's URL, text/html and utf-8.
            const std::string base = response.url.empty() ? url : response.url;
            const std::string mime = response.mimeType().empty() ? "text/html" : response.mimeType();
            const std::string charset = response.charset().empty() ? "utf-8" : response.charset();
            GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
            // The address as WebKit writes it, which its navigation carries.
            WebKitURIRequest* normal = webkit_uri_request_new(base.c_str());
            m_ownLoad = webkit_uri_request_get_uri(normal);
            g_object_unref(normal);
            webkit_web_view_load_bytes(m_view, bytes, mime.c_str(), charset.c_str(), base.c_str());
            g_bytes_unref(bytes);
        });
}

void WebKitWebBackend::startTimeout(double seconds, std::uint64_t generation)
{
    // Zero, negative and NaN time-outs start no timer; !(seconds > 0) is also true for NaN.
    if (!(seconds > 0))
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_timeout = core::MainLoop::main().after(seconds, [this, alive, generation, seconds] {
        // Fires only for the same generation and while it is still loading.
        if (alive.expired() || generation != m_generation || !m_loading)
            return;
        stopLoading();
        core::Error error;
        error.domain = kWebViewErrorDomain;
        error.code = kWebViewTimedOut;
        // The seconds are truncated in the message, e.g. 2.5 gives "2 s".
        error.description = "the page did not load within " + std::to_string(static_cast<int>(seconds)) + " s";
        fail(error);
    });
}

void WebKitWebBackend::stopLoading()
{
    // A stopped load reports nothing: its reply sees a newer generation and
    // WebKit's cancellation is not passed on.
    ++m_generation;
    m_timeout.cancel();
    m_ownLoad.reset();
    m_startReported = false;
    if (auto task = std::move(m_task))
        task->cancel();
    if (m_loading) {
        m_loading = false;
        // WebKit is told to stop only when a load is under way; its cancellation error is then
        // ignored by loadFailed.
        webkit_web_view_stop_loading(m_view);
    }
}

void WebKitWebBackend::fail(const core::Error& error)
{
    // Clearing m_loading makes the finish event that WebKit sends afterwards report nothing.
    m_loading = false;
    if (auto failed = m_events.didFailLoad)
        failed(error);
}

void WebKitWebBackend::evaluateJavaScriptAsync(const std::string& script, std::function<void(const std::string&)> completion)
{
    // Freed by scriptDone when WebKit delivers the result.
    auto* call = new ScriptCall { m_alive, std::move(completion) };
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
        nullptr, scriptDone, call);
}

std::string WebKitWebBackend::evaluateJavaScript(const std::string& script)
{
    struct Answer {
        bool done { false };
        std::string text;
    };
    auto answer = std::make_shared<Answer>();
    evaluateJavaScriptAsync(script, [answer](const std::string& text) {
        answer->text = text;
        answer->done = true;
    });
    // The page answers from its own process: its reply comes as an event.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(kScriptWait);
    while (!answer->done && std::chrono::steady_clock::now() < limit) {
        // A 10 ms timer makes each blocking main-context iteration return at least every 10 ms, so
        // the deadline is checked even when no other event arrives.
        GSource* tick = g_timeout_source_new(10);
        g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
        g_source_attach(tick, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    if (!answer->done)
        SK_LOG_WARN("a page script gave no answer within %g s", kScriptWait);
    // After a time-out this is "", and a late answer is still written into the shared Answer.
    return answer->text;
}

} // namespace services
