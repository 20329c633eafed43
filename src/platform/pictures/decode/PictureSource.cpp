/*
 * Reads a picture's bytes from memory or from a file, either at any offset or piece by piece from
 * one shared position. A short or failed file read moves that position to the end, so later reads
 * return nothing. From a file, next() hands back a view into the one buffer, reused by the next
 * call.
 */
#include "platform/pictures/decode/PictureSource.h"

#include "platform/core/ReadOnlyFile.h"

#include <algorithm>
#include <cstring>

namespace pictures {

PictureSource::PictureSource(std::string_view bytes)
    : m_bytes(bytes)
    , m_size(bytes.size())
{
}

PictureSource::PictureSource(const core::ReadOnlyFile& file)
    : m_file(&file)
    , m_size(file.size())
    , m_piece(kPiece) // here, so that reading never allocates (decoders read from C callbacks)
{
}

void PictureSource::seek(std::uint64_t position)
{
    // A position past the end is held at the end.
    m_position = std::min(position, m_size);
}

std::size_t PictureSource::readAt(std::uint64_t offset, void* out, std::size_t length) const
{
    if (offset >= m_size || length == 0)
        return 0;
    // Example: size 100, offset 90, length 20 copies only 10 bytes.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_size - offset));
    if (!m_file) {
        std::memcpy(out, m_bytes.data() + offset, length);
        return length;
    }
    const std::int64_t got = m_file->readAt(offset, static_cast<char*>(out), length);
    // A negative result from the file counts as nothing read.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::string_view PictureSource::next(std::size_t most)
{
    // At most kPiece, which the buffer made in the constructor holds.
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>({ most, kPiece, m_size - m_position }));
    if (length == 0)
        return {};
    if (!m_file) {
        // The piece points into the bytes themselves, with no copy.
        const std::string_view piece = m_bytes.substr(static_cast<std::size_t>(m_position), length);
        m_position += length;
        return piece;
    }
    const std::size_t got = readAt(m_position, m_piece.data(), length);
    // A file that cannot be read on ends here.
    m_position = got == length ? m_position + got : m_size;
    return { m_piece.data(), got };
}

std::size_t PictureSource::read(void* out, std::size_t length)
{
    const std::uint64_t expected = std::min<std::uint64_t>(length, m_size - m_position);
    const std::size_t got = readAt(m_position, out, length);
    // Compared with what was left rather than with length, so reading up to the end is not taken
    // for a failure.
    m_position = got == expected ? m_position + got : m_size;
    return got;
}

} // namespace pictures
