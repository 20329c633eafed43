#pragma once

#include "platform/core/Error.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace net {

using HttpTransferId = std::uint64_t;

// What a transport reports back about one transfer. Each may be called on any
// thread; `done` at most once, after the others.
struct HttpTransportHandlers {
    std::function<void(std::int64_t written, std::int64_t expected)> progress;
    // Bytes moved in either direction (request or reply, headers or body):
    // what keeps an idle time-out from running out.
    std::function<void()> activity;
    // The raw reply (any status), or a transport error (no reply read).
    std::function<void(HttpResponse response, std::optional<core::Error> error)> done;
};

// Moves bytes for the HTTP client: the real one over libcurl, or a fake in
// tests that records requests and answers them without a socket. It knows
// nothing of time-outs, accepted statuses or the main loop.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    virtual void start(HttpTransferId id, const HttpRequest& request, HttpTransportHandlers handlers) = 0;
    // Stops the transfer and drops its handlers without calling them. Unknown
    // or finished ids are ignored.
    virtual void abort(HttpTransferId id) = 0;

    // What a transport reports when the request's replySink refused the
    // reply's bytes (a full disk): the transfer stopped there.
    static core::Error replySinkRefused()
    {
        core::Error error;
        error.domain = core::kHttpClientErrorDomain;
        error.code = core::kErrorCannotWriteToFile;
        error.description = "the reply's body could not be kept";
        return error;
    }

    // What the client and a transport report for a reply past the request's
    // maxReplyBytes.
    static core::Error replyTooLarge(std::size_t maxBytes)
    {
        core::Error error;
        error.domain = core::kHttpClientErrorDomain;
        error.code = core::kErrorBadServerResponse;
        error.description = "reply larger than " + std::to_string(maxBytes) + " bytes";
        return error;
    }
};

} // namespace net
