#pragma once

#include "additions/Json.h"
#include "platform/services/web/WebViewDelegate.h"

#include <string>

class JSBridge;

// The screen behind a page bridge: it receives the page's messages, and every
// web view report the bridge does not keep for itself (all optional, as for
// any web view delegate).
class JSBridgeDelegate : public services::WebViewDelegate {
public:
    // A message from the page: its name ("" when it had none) and its
    // "userInfo" (null when it had none).
    virtual void jsBridge(JSBridge& bridge, const std::string& didReceivedNotificationName, const Json& userInfo,
                          services::WebView& fromWebView)
        = 0;
};
