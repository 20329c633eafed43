#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>

namespace core {
struct Error;
}
namespace net {
struct HttpRequest;
}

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
    // Whether the scheme is http or https, the only ones web views load.
    bool isHttp() const;
    // The same request for the HTTP client.
    net::HttpRequest httpRequest() const;
    // The failure of a load whose scheme no web view loads (kWebViewUnsupportedURL).
    core::Error unsupportedSchemeError() const;
};

} // namespace services
