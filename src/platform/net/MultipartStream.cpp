/*
 * Streams a MultipartBody as a state machine: for each part a Head, its Content and a CRLF Tail,
 * then one Closing delimiter, then Done. Each read fills the buffer across as many segments as
 * fit, tracking the offset within the current segment and the position in the whole body. A file
 * is opened only when its content is first read. It is closed when that content ends, on rewind or
 * on destruction. The body is held by reference and must outlive the stream.
 */
#include "platform/net/MultipartStream.h"

#include "platform/net/MultipartBody.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {
const char kCrlf[] = "\r\n";
}

MultipartStream::MultipartStream(const MultipartBody& body)
    : m_body(body)
{
    // With no parts there is no head to read, and partHead(0) would go out of range, so the stream
    // starts at the closing delimiter.
    if (m_body.parts().empty())
        m_segment = Segment::Closing;
}

MultipartStream::~MultipartStream()
{
    closeFile();
}

void MultipartStream::closeFile()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void MultipartStream::rewind()
{
    closeFile();
    m_part = 0;
    m_segment = m_body.parts().empty() ? Segment::Closing : Segment::Head;
    m_offset = 0;
    m_position = 0;
    m_failed = false;
    m_failure.clear();
}

void MultipartStream::advanceSegment()
{
    m_offset = 0;
    switch (m_segment) {
    case Segment::Head: m_segment = Segment::Content; break;
    case Segment::Content:
        closeFile();
        m_segment = Segment::Tail;
        break;
    case Segment::Tail:
        ++m_part;
        m_segment = m_part < m_body.parts().size() ? Segment::Head : Segment::Closing;
        break;
    case Segment::Closing: m_segment = Segment::Done; break;
    case Segment::Done: break;
    }
}

std::size_t MultipartStream::readFile(char* buffer, std::size_t size)
{
    const auto& part = m_body.parts()[m_part];
    if (!m_file) {
        m_file = std::fopen(part.filePath.c_str(), "rb");
        if (!m_file) {
            m_failed = true;
            m_failure = "cannot open " + part.filePath;
            return 0;
        }
    }
    std::size_t got = std::fread(buffer, 1, size, m_file);
    // Only reached while the declared length has bytes left, so zero here means end of file or a
    // read error; a shorter nonzero read just returns fewer bytes and the loop asks again.
    if (got == 0) {
        m_failed = true;
        m_failure = "file shorter than declared: " + part.filePath;
    }
    return got;
}

std::size_t MultipartStream::read(char* buffer, std::size_t size)
{
    std::size_t written = 0;
    while (written < size && !m_failed && m_segment != Segment::Done) {
        std::string_view source;
        // Declared in the loop scope so the view in source stays valid through the copy below.
        std::string closing;
        std::int64_t segmentLength = 0;
        switch (m_segment) {
        case Segment::Head:
            source = m_body.partHead(m_part);
            segmentLength = static_cast<std::int64_t>(source.size());
            break;
        case Segment::Content: {
            const auto& part = m_body.parts()[m_part];
            segmentLength = part.contentLength();
            if (!part.isFile())
                source = part.data;
            break;
        }
        case Segment::Tail:
            source = kCrlf;
            segmentLength = 2;
            break;
        case Segment::Closing:
            closing = m_body.closing();
            source = closing;
            segmentLength = static_cast<std::int64_t>(source.size());
            break;
        case Segment::Done: break;
        }
        std::int64_t left = segmentLength - m_offset;
        // A finished or zero-length segment is left without copying anything, so an empty part
        // moves straight on to its tail.
        if (left <= 0) {
            advanceSegment();
            continue;
        }
        // Example: with 8 bytes asked and a 49-byte head at offset 45, this gives 4 bytes; the
        // next pass moves to the content and fills the other 4.
        std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(size - written)));
        std::size_t got = 0;
        if (m_segment == Segment::Content && m_body.parts()[m_part].isFile()) {
            got = readFile(buffer + written, chunk);
        } else {
            std::memcpy(buffer + written, source.data() + m_offset, chunk);
            got = chunk;
        }
        written += got;
        m_offset += static_cast<std::int64_t>(got);
        m_position += static_cast<std::int64_t>(got);
    }
    return written;
}

} // namespace net
