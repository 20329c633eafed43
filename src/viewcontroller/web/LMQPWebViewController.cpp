#include "viewcontroller/web/LMQPWebViewController.h"

#include "manager/LMQHttpAdepter.h"
#include "manager/ServerAddress.h"
#include "platform/core/Log.h"
#include "platform/services/WebView.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/web/JSBridge.h"
#include "viewcontroller/web/LMQPageMessage.h"

std::shared_ptr<LMQPWebViewController> LMQPWebViewController::create()
{
    return std::make_shared<LMQPWebViewController>();
}

std::shared_ptr<LMQPWebViewController> LMQPWebViewController::helpPage()
{
    auto page = create();
    page->setTitle("帮助");
    ServerAddress api;
    api.set(LMQHttpAdepter::apiHost());
    if (api.isSet())
        page->setUrl(api.url("orvel-web/api/help"));
    return page;
}

LMQPWebViewController::LMQPWebViewController() = default;

LMQPWebViewController::~LMQPWebViewController()
{
    if (m_webView)
        m_webView->setDelegate({});
}

const std::shared_ptr<ui::Label>& LMQPWebViewController::titleLabel() const
{
    return m_titleBar->titleLabel();
}

void LMQPWebViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(ui::Color::rgb(245, 245, 245));
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    auto self = std::static_pointer_cast<LMQPWebViewController>(sharedController());
    std::weak_ptr<LMQPWebViewController> weak = self;

    m_titleBar = LMQTitleBar::create(w, title(), [weak] {
        if (auto screen = weak.lock())
            screen->BackAction(*screen->m_titleBar->backButton());
    });
    rootView()->addSubview(m_titleBar);

    m_webView = services::WebView::create({ 0, 45, w, h - 45 }, m_webBackend);
    m_webView->setBackgroundColor(ui::Color::rgb(245, 245, 245));
    m_webView->setOpaque(false);
    m_jsBridge = JSBridge::jsBridgeWithDelegate(std::static_pointer_cast<JSBridgeDelegate>(self));
    m_webView->setDelegate(m_jsBridge);
    rootView()->addSubview(m_webView);

    m_activityView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_webView->addSubview(m_activityView);
    const ui::Rect bounds = m_webView->bounds();
    m_activityView->setCenter({ bounds.size.width / 2, bounds.size.height / 2 });
}

void LMQPWebViewController::viewWillAppear(bool animated)
{
    SPViewController::viewWillAppear(animated);
    if (m_webViewFlag)
        return;
    m_webViewFlag = true;
    loadPage();
}

void LMQPWebViewController::loadPage()
{
    if (m_url.empty()) {
        SK_LOG_ERROR("loadPage error pweb is %s", m_url.c_str());
        return;
    }
    services::WebRequest request;
    request.url = m_url;
    m_webView->loadRequest(request);
}

void LMQPWebViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    dismissViewController(true);
}

// ---- The page's reports -----------------------------------------------------------------

void LMQPWebViewController::webViewDidStartLoad(services::WebView& webView)
{
    (void)webView;
    m_activityView->startAnimating();
}

void LMQPWebViewController::webViewDidFinishLoad(services::WebView& webView)
{
    (void)webView;
    stopActivity();
}

void LMQPWebViewController::webViewDidFailLoad(services::WebView& webView, const core::Error& error)
{
    (void)webView;
    SK_LOG_INFO("help page did not load: %s", error.description.c_str());
    stopActivity();
}

void LMQPWebViewController::stopActivity()
{
    if (m_activityView->isAnimating())
        m_activityView->stopAnimating();
}

void LMQPWebViewController::jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName,
                                     const Json& userInfo, services::WebView& fromWebView)
{
    (void)bridge, (void)fromWebView;
    if (auto detail = LMQPageMessage::detailScreenFor(didReceivedNotificationName, userInfo))
        presentViewController(detail, true);
}
