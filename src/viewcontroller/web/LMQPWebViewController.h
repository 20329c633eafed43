#pragma once

#include "viewcontroller/shell/SPViewController.h"
#include "viewcontroller/web/JSBridgeDelegate.h"

#include <memory>
#include <string>

namespace services {
class WebBackend;
class WebView;
}
namespace ui {
class ActivityIndicator;
class Button;
class Label;
}
class JSBridge;
class LMQTitleBar;

// The help page: an operator page loaded once with a plain GET behind a
// title bar, presented modally (by the My tab, the box screens, the
// scanners and the album). A "vdetail_" message from the page presents the
// programme's detail over it.
class LMQPWebViewController : public SPViewController, public JSBridgeDelegate {
public:
    static std::shared_ptr<LMQPWebViewController> create();
    // The help page every help button opens: titled "帮助", at the API
    // server's orvel-web/api/help.
    static std::shared_ptr<LMQPWebViewController> helpPage();
    LMQPWebViewController();
    ~LMQPWebViewController() override;

    void viewDidLoad() override;
    // The first appearance loads the page; later ones load nothing.
    void viewWillAppear(bool animated) override;

    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    // The engine the page runs on (before the view loads); by default the platform's.
    void setWebBackend(std::shared_ptr<services::WebBackend> backend) { m_webBackend = std::move(backend); }

    void loadPage();
    void BackAction(ui::Button& sender);
    bool webViewFlag() const { return m_webViewFlag; }

    // JSBridgeDelegate
    void webViewDidStartLoad(services::WebView& webView) override;
    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoad(services::WebView& webView, const core::Error& error) override;
    void jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName, const Json& userInfo,
                  services::WebView& fromWebView) override;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::Label>& titleLabel() const;
    const std::shared_ptr<services::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<ui::ActivityIndicator>& activityView() const { return m_activityView; }
    const std::shared_ptr<JSBridge>& jsBridge() const { return m_jsBridge; }

private:
    void stopActivity();

    std::string m_url;
    std::shared_ptr<services::WebBackend> m_webBackend;
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<services::WebView> m_webView;
    std::shared_ptr<ui::ActivityIndicator> m_activityView;
    std::shared_ptr<JSBridge> m_jsBridge;
    bool m_webViewFlag { false };
};
