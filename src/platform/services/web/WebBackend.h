#pragma once

#include "platform/core/Error.h"
#include "platform/services/web/WebRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct _GtkWidget;
namespace ui {
class ScrollView;
}

namespace services {

inline constexpr const char* kWebViewErrorDomain = "WebView";
inline constexpr std::int64_t kWebViewTimedOut = -1001;
inline constexpr std::int64_t kWebViewUnsupportedURL = -1002;

// The engine under a WebView: loads requests and runs scripts, and reports
// back through the events the web view installs.
class WebBackend {
public:
    struct Events {
        // Asked for navigations the page starts itself.
        std::function<bool(const WebRequest& request, WebNavigationType type)> shouldStartLoad;
        std::function<void()> didStartLoad;
        std::function<void()> didFinishLoad;
        std::function<void(const core::Error& error)> didFailLoad;
    };

    virtual ~WebBackend() = default;
    void setEvents(Events events) { m_events = std::move(events); }

    // Starts loading (the web view has asked its delegate already); a load
    // under way is dropped without a report.
    virtual void load(const WebRequest& request) = 0;
    virtual void stopLoading() = 0;
    virtual bool isLoading() const = 0;
    // The script's result as text; empty where scripts do not run.
    virtual std::string evaluateJavaScript(const std::string& script) = 0;
    // The same, answered later on the main loop where the engine runs
    // scripts apart (the default answers at once).
    virtual void evaluateJavaScriptAsync(const std::string& script, std::function<void(const std::string&)> completion)
    {
        const std::string result = evaluateJavaScript(script);
        if (completion)
            completion(result);
    }
    // The toolkit widget that shows the page (none headless).
    virtual _GtkWidget* nativeWidget() const { return nullptr; }
    // The web view's scrolling area, for a backend that shows its pages as
    // views of its own (the headless one); one that draws pages itself
    // ignores it.
    virtual void attachContent(const std::weak_ptr<ui::ScrollView>& scrollView) { (void)scrollView; }

protected:
    Events m_events;
};

} // namespace services
