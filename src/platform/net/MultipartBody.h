#pragma once

#include "platform/net/MultipartPart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace net {

class MultipartStream;

// The layout of a multipart/form-data body: its parts, boundary and exact
// length. Immutable, so a request can be copied and sent while the body is
// read through a MultipartStream of its own.
class MultipartBody {
public:
    explicit MultipartBody(std::vector<MultipartPart> parts, std::string boundary = randomBoundary());

    const std::vector<MultipartPart>& parts() const { return m_parts; }
    const std::string& boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    std::string contentType() const;
    // Bytes the whole body takes on the wire.
    std::int64_t contentLength() const { return m_length; }

    // The header block written before part `index`'s content (with the
    // leading delimiter), and the closing delimiter after the last part.
    const std::string& partHead(std::size_t index) const { return m_heads.at(index); }
    std::string closing() const;

    std::unique_ptr<MultipartStream> openStream() const;

    static std::string randomBoundary();

private:
    std::vector<MultipartPart> m_parts;
    std::string m_boundary;
    std::vector<std::string> m_heads;
    std::int64_t m_length { 0 };
};

} // namespace net
