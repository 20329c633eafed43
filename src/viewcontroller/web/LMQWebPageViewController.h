#pragma once

#include "viewcontroller/shell/SPViewController.h"
#include "viewcontroller/web/JSBridgeDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace services {
class WebBackend;
class WebView;
}
namespace ui {
class Button;
}
class JSBridge;
class LMQDetailViewController;
class LMQTitleBar;

// What the two screens that show an operator page share: the title bar, the
// web view below it with the page bridge as its delegate and this screen as
// the bridge's, and the programme detail that a "vdetail_" message from the
// page asks for (LMQPageMessage), which each screen opens its own way. The
// web view is "page".
//
// A page cannot flood the user with screens: a detail opens only while the
// page is what the user sees (nothing opened over it) and at most once per
// kDetailInterval of clock time; other detail messages are ignored.
class LMQWebPageViewController : public SPViewController, public JSBridgeDelegate {
public:
    static constexpr double kDetailInterval = 1.0;

    ~LMQWebPageViewController() override;

    // The engine the page runs on (before the view loads); by default the platform's.
    void setWebBackend(std::shared_ptr<services::WebBackend> backend) { m_webBackend = std::move(backend); }

    virtual void BackAction(ui::Button& sender) = 0;
    // A message from the page.
    void jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName, const Json& userInfo,
                  services::WebView& fromWebView) override;

protected:
    LMQWebPageViewController() = default;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<services::WebView>& webView() const { return m_webView; }

    // The title bar, and the web view below it (LMQTitleBar::kBottom) to
    // the bottom of the rootView, on `background` and not opaque.
    void buildPage(const std::string& title, const ui::Color& background);
    virtual void openDetail(const std::shared_ptr<LMQDetailViewController>& detail) = 0;

private:
    // Whether a detail may open now (see above).
    bool mayOpenDetail() const;

    std::shared_ptr<services::WebBackend> m_webBackend;
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<services::WebView> m_webView;
    std::shared_ptr<JSBridge> m_jsBridge;
    // When the last detail opened (clock seconds), and whether a message
    // ignored since then was logged (once per opened detail).
    std::optional<double> m_detailOpenedAt;
    bool m_ignoredLogged { false };
};
