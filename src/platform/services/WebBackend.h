#pragma once

#include "platform/core/Error.h"
#include "platform/services/WebRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ScrollView;
}

namespace services {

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
    // The web view's scrolling area, for a backend that shows its pages as
    // views of its own (the headless one); one that draws pages itself
    // ignores it.
    virtual void attachContent(const std::weak_ptr<ui::ScrollView>& scrollView) { (void)scrollView; }

protected:
    Events m_events;
};

} // namespace services
