/*
 * Hands out a picture's bytes one by one from a buffer refilled by readAt at the piece's start, so
 * a skip past the buffer costs no read.
 */
#include "platform/pictures/decode/SourceBytes.h"

#include <algorithm>

namespace pictures {

SourceBytes::SourceBytes(const PictureSource& source, std::uint64_t offset)
    : m_source(source)
    , m_offset(offset)
    , m_piece(PictureSource::kPiece)
{
}

int SourceBytes::byte()
{
    if (m_at == m_length) {
        m_offset += m_length;
        m_length = m_source.readAt(m_offset, m_piece.data(), m_piece.size());
        m_at = 0;
        if (m_length == 0)
            return -1;
    }
    return m_piece[m_at++];
}

void SourceBytes::skip(std::uint64_t length)
{
    const std::uint64_t here = std::min<std::uint64_t>(length, m_length - m_at);
    m_at += static_cast<std::size_t>(here);
    if (length > here) {
        // With 4096 bytes read and 4000 taken, skipping 200 moves the piece's start 4200 on, and
        // byte() then reads there.
        m_offset += m_length + (length - here);
        m_length = 0;
        m_at = 0;
    }
}

} // namespace pictures
