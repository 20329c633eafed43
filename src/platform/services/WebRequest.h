#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>

namespace services {

enum class WebCachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// A page load: GET by default, or POST with a body.
struct WebRequest {
    std::string url;
    std::string method { "GET" };
    net::HttpHeaders headers;
    std::string body;
    WebCachePolicy cachePolicy { WebCachePolicy::UseProtocolCachePolicy };
    double timeout { 60 };

    // The URL's scheme in lower case and its host ("" when the URL has none).
    std::string scheme() const;
    std::string host() const;
};

} // namespace services
