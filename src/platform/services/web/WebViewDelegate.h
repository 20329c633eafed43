#pragma once

#include "platform/core/Error.h"
#include "platform/services/web/WebRequest.h"

#include <string>

namespace services {

class WebView;

// What a web view tells its delegate. Every method is optional: the defaults
// let every load start and ignore the events.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before each load, the application's own and the page's; `scheme`
    // is in lower case. False: the web view does not navigate.
    virtual bool webViewShouldStartLoad(WebView& webView, const WebRequest& request, const std::string& scheme,
                                        const std::string& host, WebNavigationType type)
    {
        (void)webView, (void)request, (void)scheme, (void)host, (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFailLoad(WebView& webView, const core::Error& error) { (void)webView, (void)error; }
};

} // namespace services
