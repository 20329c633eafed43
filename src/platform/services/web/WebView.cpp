/*
 * Shows a page through a WebBackend, choosing the backend when none is given: the default factory
 * first, then a headless one. The backend reports through an Events set installed in didCreate,
 * whose handlers hold the view only weakly. The delegate is asked both for loads the application
 * requests through loadRequest and for navigations the page starts through shouldStartLoad. The
 * destructor clears those events before stopping the backend.
 */
#include "platform/services/web/WebView.h"

#include "platform/core/SharedSlot.h"
#include "platform/core/WeakCall.h"
#include "platform/net/HttpClient.h"
#include "platform/services/web/HeadlessWebBackend.h"
#include "platform/services/web/WebBackend.h"
#include "platform/services/web/WebViewDelegate.h"
#include "platform/ui/ScrollView.h"

namespace services {

namespace {

// The window's backend factory (WebKitGTK); none: the headless backend.
core::SharedSlot<const WebView::BackendFactory>& defaultFactory()
{
    // Allocated once and never deleted.
    static auto* slot = new core::SharedSlot<const WebView::BackendFactory>();
    return *slot;
}

} // namespace

void WebView::setDefaultBackendFactory(BackendFactory factory)
{
    // An empty factory stores null, so create falls back to the headless backend.
    defaultFactory().set(factory ? std::make_shared<const BackendFactory>(std::move(factory)) : nullptr);
}

std::shared_ptr<WebView> WebView::create(const ui::Rect& frame, std::shared_ptr<WebBackend> backend)
{
    if (!backend) {
        if (const auto factory = defaultFactory().get())
            backend = (*factory)();
    }
    // Covers both no default factory and a factory that returned null.
    if (!backend)
        backend = std::make_shared<HeadlessWebBackend>(net::HttpClient::sharedInstance());
    return adopt(new WebView(frame, std::move(backend)));
}

WebView::WebView(const ui::Rect& frame, std::shared_ptr<WebBackend> backend)
    : ui::View(frame)
    , m_backend(std::move(backend))
    , m_scrollView(ui::ScrollView::create({ 0, 0, frame.size.width, frame.size.height }))
{
    m_scrollView->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setOpaque(false);
    addSubview(m_scrollView);
}

WebView::~WebView()
{
    // Events are cleared first so stopping cannot call back into a view being destroyed.
    if (m_backend) {
        m_backend->setEvents({});
        m_backend->stopLoading();
    }
}

void WebView::didCreate()
{
    ui::View::didCreate();
    if (!m_backend)
        return;
    const auto weak = weakSelf(this);
    WebBackend::Events events;
    // A page gone meanwhile answers no to a load.
    events.shouldStartLoad = core::weakCall(weak, [](WebView& view, const WebRequest& request, WebNavigationType type) {
        if (!view.askDelegate(request, type))
            return false;
        // m_request changes only when the delegate allows the navigation.
        view.m_request = request;
        return true;
    });
    // Once the view is gone, the weak target makes the start, finish and failure events do
    // nothing.
    events.didStartLoad = core::weakTarget(weak, [](WebView& view) {
        if (auto delegate = view.delegate())
            delegate->webViewDidStartLoad(view);
    });
    events.didFinishLoad = core::weakTarget(weak, [](WebView& view) {
        if (auto delegate = view.delegate())
            delegate->webViewDidFinishLoad(view);
    });
    events.didFailLoad = core::weakCall(weak, [](WebView& view, const core::Error& error) {
        if (auto delegate = view.delegate())
            delegate->webViewDidFailLoad(view, error);
    });
    m_backend->setEvents(std::move(events));
    m_backend->attachContent(m_scrollView);
}

bool WebView::askDelegate(const WebRequest& request, WebNavigationType type)
{
    // With no delegate, or one already released, every load is allowed.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return true;
    return delegate->webViewShouldStartLoad(*this, request, request.scheme(), request.host(), type);
}

bool WebView::loadRequest(const WebRequest& request)
{
    // Loads the application asks for are put to the delegate as type Other.
    if (!askDelegate(request, WebNavigationType::Other))
        return false;
    m_request = request;
    if (m_backend)
        m_backend->load(request);
    return true;
}

void WebView::stopLoading()
{
    if (m_backend)
        m_backend->stopLoading();
}

bool WebView::isLoading() const
{
    return m_backend && m_backend->isLoading();
}

std::string WebView::evaluateJavaScript(const std::string& script)
{
    return m_backend ? m_backend->evaluateJavaScript(script) : std::string {};
}

void WebView::evaluateJavaScriptAsync(const std::string& script, std::function<void(const std::string&)> completion)
{
    if (!m_backend) {
        // Without a backend the completion runs immediately with "".
        if (completion)
            completion({});
        return;
    }
    // Wrapped with weakCall, so the answer is dropped once the view is gone.
    m_backend->evaluateJavaScriptAsync(script, core::weakCall(weakSelf(this),
        [completion = std::move(completion)](WebView&, const std::string& result) {
            if (completion)
                completion(result);
        }));
}

_GtkWidget* WebView::nativeWidget() const
{
    return m_backend ? m_backend->nativeWidget() : nullptr;
}

} // namespace services
