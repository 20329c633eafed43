#pragma once

#include <string>
#include <string_view>

namespace media {

// The addresses the players accept: absolute URLs of network streams (http,
// https, the rtmp family, rtsp, rtsps and the mms family) with a host, and no
// spaces or control characters. Files, devices and the backend's own special
// addresses are never played.
class StreamAddress {
public:
    static bool isNetwork(std::string_view url);
    // The scheme in lower case; empty when the text has none.
    static std::string scheme(std::string_view url);
    // Scheme and host only, for logs: user, path and query may carry tokens.
    static std::string forLog(std::string_view url);
};

} // namespace media
