/*
 * A pushed web detail page with pull-down reload on the web view's scroll view. The first
 * appearance starts the header spinning and loads. Each load POSTs the app state's envelope to the
 * model's jumpUrl, but only to an http or https address; with any other address the label saying
 * there is no page is shown and the refresh is ended. Finish and failure reports end the refresh.
 * Back pops through goBack, and a programme detail is pushed on the navigation container.
 */
#include "viewcontroller/web/LMQWebDetailViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "view/LMQTitleBar.h"
#include "view/RefreshStrips.h"
#include "viewcontroller/detail/LMQDetailViewController.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQWebDetailViewController> LMQWebDetailViewController::create(
    std::shared_ptr<const LMQShowDetailModel> reqDetailModel)
{
    return adopt(new LMQWebDetailViewController(std::move(reqDetailModel)));
}

LMQWebDetailViewController::LMQWebDetailViewController(std::shared_ptr<const LMQShowDetailModel> reqDetailModel)
    : m_reqDetailModel(reqDetailModel ? std::move(reqDetailModel) : LMQShowDetailModel::create())
{
}

void LMQWebDetailViewController::viewDidLoad()
{
    LMQWebPageViewController::viewDidLoad();
    setBGColor(shadedBackgroundColor());
    buildPage("详情", shadedBackgroundColor());
    titleBar()->setBackgroundColor(shadedBackgroundColor());
    const double w = rootView()->bounds().size.width;
    // The title is inset 50 on each side: on a 375-wide root view it spans x 50 to 325, 275 wide.
    titleBar()->titleLabel()->setFrame({ 50, 7, w - 100, 30 });

    const auto weak = weakSelf(this);
    // The refresh action is bound through a weak reference to this controller, so the header holds
    // no strong reference to it.
    attachRefreshHeader(webView()->scrollView(),
        core::weakTarget(weak, &LMQWebDetailViewController::headerRereshing));

    m_noPageLabel = makeLabel({ 20, 80, w - 40, 30 }, kNoPageText,
        { .fontSize = 15, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center });
    m_noPageLabel->setHidden(true);
    // The label sits on the web view and stays hidden until loadPage finds no web address.
    webView()->addSubview(m_noPageLabel);
}

void LMQWebDetailViewController::viewWillAppear(bool animated)
{
    LMQWebPageViewController::viewWillAppear(animated);
    if (m_loadFlag)
        return;
    m_loadFlag = true;
    // The first load is not started by a pull, so the header is set spinning by hand before
    // loading.
    if (auto header = ui::RefreshControl::attachedTo(*webView()->scrollView(), ui::RefreshControl::Edge::Top))
        header->beginRefreshing();
    headerRereshing();
}

void LMQWebDetailViewController::headerRereshing()
{
    loadPage();
}

void LMQWebDetailViewController::loadPage()
{
    services::WebRequest request;
    request.url = m_reqDetailModel->jumpUrl();
    const std::string scheme = request.scheme();
    // The envelope names the user and the device: it goes to web addresses only.
    if (scheme != "http" && scheme != "https") {
        SK_LOG_ERROR("loadPage error jumpUrl is %s", request.url.c_str());
        m_noPageLabel->setHidden(false);
        // No web load starts here, so no finish or failure report would end the refresh; it is
        // ended directly.
        endRefreshing();
        return;
    }
    m_noPageLabel->setHidden(true);
    request.method = "POST";
    request.headers.set("Content-Type", "text/html");
    // The body is the app state's envelope built around an empty JSON object.
    request.body = LMQAppState::sharedInstance()->envelopeText(Json::object());
    // The local cache is bypassed so each pull-down fetches the page again.
    request.cachePolicy = services::WebCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeout = LMQHttpAdepter::kTimeout;
    webView()->loadRequest(request);
}

void LMQWebDetailViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQWebDetailViewController::openDetail(const std::shared_ptr<LMQDetailViewController>& detail)
{
    auto navigation = navigationController();
    // Without a navigation container the detail screen is dropped and a warning is logged.
    if (!navigation) {
        SK_LOG_WARN("web detail page: no navigation container to open the programme in");
        return;
    }
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

bool LMQWebDetailViewController::isRefreshing() const
{
    // Before the web view exists there is no header, so the answer is false.
    auto header = webView() ? ui::RefreshControl::attachedTo(*webView()->scrollView(), ui::RefreshControl::Edge::Top) : nullptr;
    return header && header->isRefreshing();
}

void LMQWebDetailViewController::endRefreshing()
{
    if (auto header = ui::RefreshControl::attachedTo(*webView()->scrollView(), ui::RefreshControl::Edge::Top))
        header->endRefreshing();
}

// ---- The page's reports -----------------------------------------------------------------

void LMQWebDetailViewController::webViewDidFinishLoad(services::WebView& webView)
{
    (void)webView;
    // Finish and failure both end the refresh, so either report stops the header.
    endRefreshing();
}

void LMQWebDetailViewController::webViewDidFailLoad(services::WebView& webView, const core::Error& error)
{
    (void)webView;
    SK_LOG_INFO("web detail page did not load: %s", error.description.c_str());
    endRefreshing();
}
