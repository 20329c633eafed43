#pragma once

#include "platform/services/web/WebRequest.h"
#include "platform/ui/NativeWidgetView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ScrollView;
}

namespace services {

class WebBackend;
class WebViewDelegate;

// Shows a web page through a backend (headless: fetched with the HTTP
// client, no scripts; on a desktop: WebKitGTK; tests: a fake). Each load the
// application asks for, and each navigation the page starts, is first put to
// the delegate's webViewShouldStartLoad with the URL's scheme and host.
// Create with create().
class WebView : public ui::View, public ui::NativeWidgetView {
public:
    using BackendFactory = std::function<std::shared_ptr<WebBackend>()>;

    // Without a backend: the default backend's (setDefaultBackendFactory),
    // else a HeadlessWebBackend on the shared HTTP client.
    static std::shared_ptr<WebView> create(const ui::Rect& frame = {}, std::shared_ptr<WebBackend> backend = nullptr);
    // What web views made without a backend get (a desktop session sets
    // WebKitGTK); an empty factory goes back to the headless backend.
    static void setDefaultBackendFactory(BackendFactory factory);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<WebViewDelegate>& delegate) { m_delegate = delegate; }

    // Asks the delegate, then hands the request to the backend. False when
    // the delegate refused it.
    bool loadRequest(const WebRequest& request);
    void stopLoading();
    bool isLoading() const;
    // The last request that started loading.
    const WebRequest& request() const { return m_request; }
    std::string evaluateJavaScript(const std::string& script);
    // The answer comes later on the main loop where the engine runs the
    // script apart; nothing comes once the web view is gone.
    void evaluateJavaScriptAsync(const std::string& script, std::function<void(const std::string&)> completion);

    // The engine's widget that shows the page, when it has one.
    _GtkWidget* nativeWidget() const override;

    // The content's scrolling area (pull-to-refresh headers attach here).
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<WebBackend>& backend() const { return m_backend; }

protected:
    WebView(const ui::Rect& frame, std::shared_ptr<WebBackend> backend);
    void didCreate() override;

private:
    bool askDelegate(const WebRequest& request, WebNavigationType type);

    std::shared_ptr<WebBackend> m_backend;
    std::weak_ptr<WebViewDelegate> m_delegate;
    WebRequest m_request;
    std::shared_ptr<ui::ScrollView> m_scrollView;
};

} // namespace services
