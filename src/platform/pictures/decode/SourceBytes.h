#pragma once

#include "platform/pictures/decode/PictureSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

// A picture's bytes one at a time from an offset, read a piece at a time
// and skipped unread: what a header's blocks and markers are looked through
// with. The source's own position is left where its decoder has it.
class SourceBytes {
public:
    SourceBytes(const PictureSource& source, std::uint64_t offset);
    SourceBytes(const SourceBytes&) = delete;
    SourceBytes& operator=(const SourceBytes&) = delete;

    // The next byte, or -1 at the end.
    int byte();
    void skip(std::uint64_t length);
    // Where the next byte is in the picture.
    std::uint64_t offset() const { return m_offset + m_at; }

private:
    const PictureSource& m_source;
    std::uint64_t m_offset; // of the piece
    std::vector<unsigned char> m_piece;
    std::size_t m_length { 0 };
    std::size_t m_at { 0 };
};

} // namespace pictures
