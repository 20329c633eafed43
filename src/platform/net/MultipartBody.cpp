/*
 * Lays out a multipart/form-data body once, at construction: each part's header block is built and
 * kept, and the exact byte count of heads, contents, the CRLF after each content and the closing
 * delimiter is summed. The length is therefore known before any content is read, and
 * MultipartStream later emits those pieces in that same order.
 */
#include "platform/net/MultipartBody.h"

#include "platform/net/MultipartStream.h"

#include <random>

namespace net {

namespace {

// Names and file names come from callers and servers: a quote or a line break
// must not end the header line, so they are written as percent escapes.
std::string quoted(const std::string& value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('"');
    for (char c : value) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Drops CR and LF rather than escaping them, so a content type cannot start a new header line;
// other bytes pass unchanged.
std::string headerValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c != '\r' && c != '\n')
            out.push_back(c);
    }
    return out;
}

} // namespace

MultipartBody::MultipartBody(std::vector<MultipartPart> parts, std::string boundary)
    : m_parts(std::move(parts))
    , m_boundary(std::move(boundary))
{
    for (const auto& part : m_parts) {
        std::string head = "--" + m_boundary + "\r\n";
        head += "Content-Disposition: form-data; name=" + quoted(part.name);
        if (part.fileName)
            head += "; filename=" + quoted(*part.fileName);
        head += "\r\n";
        if (part.contentType)
            head += "Content-Type: " + headerValue(*part.contentType) + "\r\n";
        head += "\r\n";
        // Example with boundary "B", name "a" and data "hi": the head is 5 + 44 = 49 bytes, plus 2
        // of content and 2 of CRLF, giving 53; the closing "--B--\r\n" then adds 7, for 60 in all.
        m_length += static_cast<std::int64_t>(head.size()) + part.contentLength() + 2; // content, then CRLF
        m_heads.push_back(std::move(head));
    }
    m_length += static_cast<std::int64_t>(closing().size());
}

std::string MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string MultipartBody::closing() const
{
    return "--" + m_boundary + "--\r\n";
}

std::unique_ptr<MultipartStream> MultipartBody::openStream() const
{
    return std::make_unique<MultipartStream>(*this);
}

std::string MultipartBody::randomBoundary()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    // Two 32-bit draws from the device fill the 64-bit seed; each of the 16 characters below takes
    // the low four bits of one engine output, giving a 25-character boundary.
    std::mt19937_64 engine((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::string boundary = "Boundary+";
    for (int i = 0; i < 16; ++i)
        boundary.push_back(digits[engine() & 0xf]);
    return boundary;
}

} // namespace net
