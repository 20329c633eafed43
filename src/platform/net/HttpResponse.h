#pragma once

#include "platform/net/HttpHeaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// A reply as it came off the wire. `status` is 0 when no reply was read
// (connection failure, cancellation, time-out).
struct HttpResponse {
    int status { 0 };
    HttpHeaders headers;
    std::string body;
    // Body bytes handed to the request's replySink instead of `body`.
    std::uint64_t streamedBytes { 0 };
    std::string url; // the address that answered, after any redirect

    std::optional<std::string> header(std::string_view name) const { return headers.value(name); }
    // The media type of Content-Type, lower case, without parameters ("" when none).
    std::string mimeType() const;
    // The charset parameter of Content-Type, lower case ("" when none declared).
    std::string charset() const;
    // The body as UTF-8, decoded by the declared charset (UTF-8 when none is
    // declared). None when the charset is unknown or the bytes do not decode.
    std::optional<std::string> text() const;
    // The same, moving the bytes out of `body` when they need no decoding.
    std::optional<std::string> takeText();
    // True when the declared charset is one other than UTF-8.
    bool needsDecoding() const;
};

} // namespace net
