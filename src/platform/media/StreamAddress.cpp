/*
 * Tells whether text is one of the network stream addresses the players accept, and reduces an
 * address to its scheme and host for logs. isNetwork() builds on scheme() and hostPart(): no blank
 * or control byte, a listed scheme, "://" right after it, and a host that is not empty.
 */
#include "platform/media/StreamAddress.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace media {

namespace {

constexpr std::array kNetworkSchemes {
    "http", "https", "rtmp", "rtmps", "rtmpt", "rtmpts", "rtmpe", "rtmpte", "rtsp", "rtsps", "mms", "mmsh", "mmst",
};

// The authority of "scheme://authority/...", without the user part.
std::string_view hostPart(std::string_view url)
{
    const auto start = url.find("://");
    if (start == std::string_view::npos)
        return {};
    auto rest = url.substr(start + 3);
    // The authority ends at the first path, query or fragment mark.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    return rest;
}

} // namespace

std::string StreamAddress::scheme(std::string_view url)
{
    const auto colon = url.find(':');
    // A scheme must be non-empty and begin with a letter, so "1x:" and ":x" give an empty result.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string result;
    for (char c : url.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return {};
        result.push_back(static_cast<char>(std::tolower(u)));
    }
    return result;
}

bool StreamAddress::isNetwork(std::string_view url)
{
    // Any byte at or below space, or DEL, rejects the whole address.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return false;
    const auto name = scheme(url);
    if (std::find(kNetworkSchemes.begin(), kNetworkSchemes.end(), name) == kNetworkSchemes.end())
        return false;
    // The lower-cased scheme has the same length as the original, so this checks the characters
    // right after it.
    if (url.substr(name.size(), 3) != "://")
        return false;
    auto host = hostPart(url);
    // A bracketed IPv6 host needs its closing bracket with something between: "[]" fails and
    // "[::1]" passes.
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        return close != std::string_view::npos && close > 1;
    }
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

std::string StreamAddress::forLog(std::string_view url)
{
    const auto name = scheme(url);
    if (name.empty())
        return "(not an address)";
    return name + "://" + std::string(hostPart(url));
}

} // namespace media
