#include "viewcontroller/web/LMQWebPageViewController.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/NavigationController.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/web/JSBridge.h"
#include "viewcontroller/web/LMQPageMessage.h"

LMQWebPageViewController::~LMQWebPageViewController()
{
    if (m_webView)
        m_webView->setDelegate({});
}

void LMQWebPageViewController::buildPage(const std::string& title, const ui::Color& background)
{
    m_titleBar = LMQTitleBar::addTo(*this, title);
    const ui::Rect bounds = rootView()->bounds();
    m_webView = services::WebView::create(
        { 0, LMQTitleBar::kBottom, bounds.size.width, bounds.size.height - LMQTitleBar::kBottom }, m_webBackend);
    m_webView->setIdentifier("page");
    m_webView->setBackgroundColor(background);
    m_webView->setOpaque(false);
    m_jsBridge = JSBridge::jsBridgeWithDelegate(std::weak_ptr<JSBridgeDelegate>(weakSelf(this)));
    m_webView->setDelegate(m_jsBridge);
    rootView()->addSubview(m_webView);
}

void LMQWebPageViewController::jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName,
                                        const Json& userInfo, services::WebView& fromWebView)
{
    (void)bridge, (void)fromWebView;
    auto detail = LMQPageMessage::detailScreenFor(didReceivedNotificationName, userInfo);
    if (!detail)
        return;
    if (!mayOpenDetail()) {
        if (!m_ignoredLogged)
            SK_LOG_WARN("page message %s ignored: the page opened a programme moments ago", LMQPageMessage::kDetailPrefix);
        m_ignoredLogged = true;
        return;
    }
    m_detailOpenedAt = core::Clock::sharedInstance()->now();
    m_ignoredLogged = false;
    openDetail(detail);
}

bool LMQWebPageViewController::mayOpenDetail() const
{
    if (presentedViewController())
        return false;
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() != this)
        return false;
    return !m_detailOpenedAt || core::Clock::sharedInstance()->now() - *m_detailOpenedAt >= kDetailInterval;
}
