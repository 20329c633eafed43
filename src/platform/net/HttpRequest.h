#pragma once

#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/MultipartBody.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// How the client reads a reply body before it calls a reply good.
enum class HttpReplyFormat {
    Raw,  // any bytes
    Json, // empty, or a JSON object or array (else a "cannot parse" error)
};

// Where the client goes when a reply redirects it.
enum class HttpRedirects {
    Follow,     // to any http or https address
    SameOrigin, // only to the same scheme, host and port; a redirect elsewhere fails the request
};

// One HTTP exchange as the caller describes it. The client checks the reply
// against the accepted statuses and content types before the caller sees it.
struct HttpRequest {
    std::string method { "GET" };
    std::string url;
    HttpHeaders headers;
    std::string body;
    // Idle time-out: seconds of core::Clock time in which no byte moved in
    // either direction (a slow upload that keeps moving never runs out).
    // 0 or less: none.
    double timeout { 60.0 };
    // Overall limit: seconds of core::Clock time from the start in which the
    // whole exchange must end, however steadily its bytes move (a reply that
    // trickles in never runs out the idle time-out). Failing it is reported
    // as the idle time-out is. 0 or less: none.
    double overallTimeout { 0 };
    bool ignoreLocalCache { false }; // the client keeps no cache, so every request reloads
    int acceptedStatusMin { 200 };
    int acceptedStatusMax { 299 };
    std::vector<std::string> acceptedContentTypes; // media types; empty accepts any
    HttpReplyFormat replyFormat { HttpReplyFormat::Raw };
    std::shared_ptr<const MultipartBody> multipart; // when set, the body is streamed from it
    HttpRedirects redirects { HttpRedirects::Follow };
    // A reply body longer than this fails the request as it arrives.
    std::size_t maxReplyBytes { 64u * 1024u * 1024u };
    // When set, the reply body is handed here piece by piece as it arrives,
    // on the transport's thread, and is never held whole: the response's
    // `body` stays empty and `streamedBytes` counts what came (still within
    // maxReplyBytes). A transport that answers with the body in hand (a
    // test's) gets the same: the client hands that body here. The body of the final reply comes here whatever its
    // status; the completion says whether the reply was accepted. Answering
    // false stops the transfer, and the request fails with
    // core::kErrorCannotWriteToFile. For raw replies.
    std::function<bool(std::string_view bytes)> replySink;
    // Runs once on a reply the client accepted, off the main loop and before
    // the completion is posted: the place for slow work such as parsing a
    // large body, which it may move out of the response.
    std::function<void(HttpResponse& response)> prepareReply;
    // Body bytes written and expected, on the main loop while the body is sent.
    std::function<void(std::int64_t written, std::int64_t expected)> onUploadProgress;

    // A form POST body (application/x-www-form-urlencoded, fully percent-encoded).
    void setFormFields(const std::vector<std::pair<std::string, std::string>>& fields);
    // A multipart/form-data body; sets the Content-Type with its boundary.
    void setMultipartParts(std::vector<MultipartPart> parts);
    // Bytes the body takes on the wire.
    std::int64_t bodyLength() const;
};

} // namespace net
