/*
 * Fills in a request body as form fields or a multipart layout, each setting its matching
 * Content-Type. bodyLength reports the size of whichever body is in use.
 */
#include "platform/net/HttpRequest.h"

#include "platform/net/PercentEncoding.h"

namespace net {

void HttpRequest::setFormFields(const std::vector<std::pair<std::string, std::string>>& fields)
{
    // bodyLength and streaming use multipart whenever it is set, so it has to be cleared for the
    // form body to count.
    multipart.reset();
    body = formEncode(fields);
    headers.set("Content-Type", "application/x-www-form-urlencoded");
}

void HttpRequest::setMultipartParts(std::vector<MultipartPart> parts)
{
    auto layout = std::make_shared<MultipartBody>(std::move(parts));
    headers.set("Content-Type", layout->contentType());
    body.clear();
    multipart = std::move(layout);
}

std::int64_t HttpRequest::bodyLength() const
{
    return multipart ? multipart->contentLength() : static_cast<std::int64_t>(body.size());
}

} // namespace net
