#pragma once

#include "platform/net/HttpHeaders.h"
#include "platform/net/MultipartBody.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

// How the client reads a reply body before it calls a reply good.
enum class HttpReplyFormat {
    Raw,  // any bytes
    Json, // empty, or a JSON object or array (else a "cannot parse" error)
};

// One HTTP exchange as the caller describes it. The client checks the reply
// against the accepted statuses and content types before the caller sees it.
struct HttpRequest {
    std::string method { "GET" };
    std::string url;
    HttpHeaders headers;
    std::string body;
    double timeout { 60.0 };        // seconds on core::Clock; 0 or less: none
    bool ignoreLocalCache { false }; // the client keeps no cache, so every request reloads
    int acceptedStatusMin { 200 };
    int acceptedStatusMax { 299 };
    std::vector<std::string> acceptedContentTypes; // media types; empty accepts any
    HttpReplyFormat replyFormat { HttpReplyFormat::Raw };
    std::shared_ptr<const MultipartBody> multipart; // when set, the body is streamed from it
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
