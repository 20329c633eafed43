#pragma once

#include "viewcontroller/web/LMQWebPageViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}
class LMQShowDetailModel;

// The web detail page of a home item whose source is "define": it POSTs the
// request envelope to the item's "jumpUrl" and shows the answer, with
// pull-down reload. Pushed by the Home tab; pops itself. A "vdetail_"
// message from the page pushes the programme's detail.
//
// The envelope carries the user's ids, so it is sent to http and https
// addresses only; with no such address the page says so and the refresh
// ends.
class LMQWebDetailViewController : public LMQWebPageViewController {
public:
    static constexpr const char* kNoPageText = "页面地址无效";

    // The page of the item `reqDetailModel` (its jumpUrl is the page's
    // address; the rest the page does not use).
    static std::shared_ptr<LMQWebDetailViewController> create(
        std::shared_ptr<const LMQShowDetailModel> reqDetailModel);

    void viewDidLoad() override;
    // The first appearance shows the refresh header refreshing and loads.
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<const LMQShowDetailModel>& reqDetailModel() const { return m_reqDetailModel; }

    void loadPage();
    // The pull-down reload.
    void headerRereshing();
    // Pops the page.
    void BackAction(ui::Button& sender) override;
    bool loadFlag() const { return m_loadFlag; }

    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoad(services::WebView& webView, const core::Error& error) override;

    bool isRefreshing() const;

protected:
    explicit LMQWebDetailViewController(std::shared_ptr<const LMQShowDetailModel> reqDetailModel);
    // Pushed on this page's navigation container, hiding the tab bar.
    void openDetail(const std::shared_ptr<LMQDetailViewController>& detail) override;

private:
    void endRefreshing();

    const std::shared_ptr<const LMQShowDetailModel> m_reqDetailModel;
    // Shown in place of the page while there is no address to load.
    std::shared_ptr<ui::Label> m_noPageLabel;
    bool m_loadFlag { false };
};
