/*
 * A modal page that loads its URL once, with a default request, the first time it is about to
 * appear. A spinner centred in the web view turns from the start report until the finish or
 * failure report. Back goes through goBack, and a detail screen is presented over the page.
 */
#include "viewcontroller/web/LMQPWebViewController.h"

#include "additions/UIColorAdditions.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/ServerAddress.h"
#include "platform/core/Log.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/ActivityIndicator.h"
#include "view/TouchView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"

std::shared_ptr<LMQPWebViewController> LMQPWebViewController::create(const std::string& title, std::string url)
{
    auto page = adopt(new LMQPWebViewController(std::move(url)));
    page->setTitle(title);
    return page;
}

LMQPWebViewController::LMQPWebViewController(std::string url)
    : m_url(std::move(url))
{
}

std::shared_ptr<LMQPWebViewController> LMQPWebViewController::helpPage()
{
    ServerAddress api;
    api.set(LMQHttpAdepter::apiHost());
    // With no API host the URL is empty, and loadPage then only logs and loads nothing.
    return create("帮助", api.isSet() ? api.url("orvel-web/api/help") : std::string());
}

void LMQPWebViewController::viewDidLoad()
{
    LMQWebPageViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    buildPage(title(), backgroundGreyColor());

    m_activityView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_activityView->setIdentifier("activity");
    webView()->addSubview(m_activityView);
    const ui::Rect bounds = webView()->bounds();
    // The centre is taken from the web view's bounds as they are at load time.
    m_activityView->setCenter({ bounds.size.width / 2, bounds.size.height / 2 });
}

void LMQPWebViewController::viewWillAppear(bool animated)
{
    LMQWebPageViewController::viewWillAppear(animated);
    if (m_webViewFlag)
        return;
    // The flag is set even when the URL is empty, so no later appearance, such as returning from a
    // presented detail, tries to load again.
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
    webView()->loadRequest(request);
}

void LMQPWebViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQPWebViewController::openDetail(const std::shared_ptr<LMQDetailViewController>& detail)
{
    presentViewController(detail, true);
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
    // Finish and failure both stop the spinner, so stopping is skipped when it is no longer
    // turning.
    if (m_activityView->isAnimating())
        m_activityView->stopAnimating();
}
