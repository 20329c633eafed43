#pragma once

#include "viewcontroller/web/LMQWebPageViewController.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicator;
}

// The help page: an operator page loaded once with a plain GET behind a
// title bar, presented modally (by the My tab, the box screens, the
// scanners and the album). A "vdetail_" message from the page presents the
// programme's detail over it. Its spinner, turning while the page loads, is
// "activity".
class LMQPWebViewController : public LMQWebPageViewController {
public:
    // The page at `url` (none: no page to load) under `title`.
    static std::shared_ptr<LMQPWebViewController> create(const std::string& title, std::string url);
    // The help page every help button opens: titled "帮助", at the API
    // server's orvel-web/api/help.
    static std::shared_ptr<LMQPWebViewController> helpPage();

    void viewDidLoad() override;
    // The first appearance loads the page; later ones load nothing.
    void viewWillAppear(bool animated) override;

    const std::string& url() const { return m_url; }

    void loadPage();
    // Dismisses the page.
    void BackAction(ui::Button& sender) override;
    bool webViewFlag() const { return m_webViewFlag; }

    void webViewDidStartLoad(services::WebView& webView) override;
    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoad(services::WebView& webView, const core::Error& error) override;

protected:
    explicit LMQPWebViewController(std::string url);
    // Presented over the page.
    void openDetail(const std::shared_ptr<LMQDetailViewController>& detail) override;

private:
    void stopActivity();

    const std::string m_url;
    std::shared_ptr<ui::ActivityIndicator> m_activityView;
    bool m_webViewFlag { false };
};
