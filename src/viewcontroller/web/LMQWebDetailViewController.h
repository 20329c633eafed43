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
class Button;
class Label;
}
class JSBridge;
class LMQShowDetailModel;
class LMQTitleBar;

// The web detail page of a home item whose source is "define": it POSTs the
// request envelope to the item's "jumpUrl" and shows the answer, with
// pull-down reload. Pushed by the Home tab; pops itself. A "vdetail_"
// message from the page pushes the programme's detail.
//
// The envelope carries the user's ids, so it is sent to http and https
// addresses only; with no such address the page says so and the refresh
// ends.
class LMQWebDetailViewController : public SPViewController, public JSBridgeDelegate {
public:
    static constexpr const char* kNoPageText = "页面地址无效";

    static std::shared_ptr<LMQWebDetailViewController> create();
    LMQWebDetailViewController();
    ~LMQWebDetailViewController() override;

    void viewDidLoad() override;
    // The first appearance shows the refresh header refreshing and loads.
    void viewWillAppear(bool animated) override;

    // Set by the opener; the page does not use it.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    // Filled by the opener; its jumpUrl is the page's address.
    const std::shared_ptr<LMQShowDetailModel>& reqDetailModel() const { return m_reqDetailModel; }
    // The engine the page runs on (before the view loads); by default the platform's.
    void setWebBackend(std::shared_ptr<services::WebBackend> backend) { m_webBackend = std::move(backend); }

    void loadPage();
    // The pull-down reload.
    void headerRereshing();
    void BackAction(ui::Button& sender);
    bool loadFlag() const { return m_loadFlag; }

    // JSBridgeDelegate
    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoad(services::WebView& webView, const core::Error& error) override;
    void jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName, const Json& userInfo,
                  services::WebView& fromWebView) override;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::Label>& titleLabel() const;
    const std::shared_ptr<services::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<JSBridge>& jsBridge() const { return m_jsBridge; }
    // Shown in place of the page while there is no address to load.
    const std::shared_ptr<ui::Label>& noPageLabel() const { return m_noPageLabel; }
    bool isRefreshing() const;

private:
    void endRefreshing();

    std::string m_source;
    std::shared_ptr<LMQShowDetailModel> m_reqDetailModel;
    std::shared_ptr<services::WebBackend> m_webBackend;
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<services::WebView> m_webView;
    std::shared_ptr<JSBridge> m_jsBridge;
    std::shared_ptr<ui::Label> m_noPageLabel;
    bool m_loadFlag { false };
};
