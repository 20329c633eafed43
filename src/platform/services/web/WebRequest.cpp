/*
 * Parses a request's scheme and host by hand and converts the request for the HTTP client. host
 * and isHttp both build on scheme.
 */
#include "platform/services/web/WebRequest.h"

#include "platform/core/Error.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/web/WebBackend.h"

#include <algorithm>
#include <cctype>

namespace services {

std::string WebRequest::scheme() const
{
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    if (!valid || !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

std::string WebRequest::host() const
{
    const std::string s = scheme();
    if (s.empty())
        return {};
    std::size_t start = s.size() + 1;
    if (url.compare(start, 2, "//") != 0)
        return {};
    start += 2;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' ends the user info, so "u@v@host" leaves "host".
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        // An unclosed bracket returns everything after '['.
        return close == std::string::npos ? authority.substr(1) : authority.substr(1, close - 1);
    }
    if (auto colon = authority.find(':'); colon != std::string::npos)
        authority.erase(colon);
    return authority;
}

bool WebRequest::isHttp() const
{
    const std::string s = scheme();
    return s == "http" || s == "https";
}

net::HttpRequest WebRequest::httpRequest() const
{
    net::HttpRequest http;
    http.method = method;
    http.url = url;
    http.headers = headers;
    http.body = body;
    http.timeout = timeout;
    http.ignoreLocalCache = cachePolicy == WebCachePolicy::ReloadIgnoringLocalCacheData;
    return http;
}

core::Error WebRequest::unsupportedSchemeError() const
{
    core::Error error;
    error.domain = kWebViewErrorDomain;
    error.code = kWebViewUnsupportedURL;
    error.description = "unsupported URL scheme \"" + scheme() + "\"";
    return error;
}

} // namespace services
