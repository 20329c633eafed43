#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace core {
class ReadOnlyFile;
}

namespace pictures {

// The bytes of a picture as its decoder reads them: from memory, or from an
// open file piece by piece, so that a file is never held whole (a picture's
// data is read once, front to back, in pieces of kPiece bytes at most, and
// what a decoder skips is never read). Reading moves a position; a decoder
// that needs to go back seeks.
//
// A file that cannot be read any further reads as if it ended there.
class PictureSource {
public:
    static constexpr std::size_t kPiece = 64 * 1024;

    explicit PictureSource(std::string_view bytes);
    // The file must outlive the source.
    explicit PictureSource(const core::ReadOnlyFile& file);
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    std::uint64_t size() const { return m_size; }
    std::uint64_t position() const { return m_position; }
    // Anywhere from 0 to size().
    void seek(std::uint64_t position);
    void skip(std::uint64_t length) { seek(m_position + std::min(length, m_size - m_position)); }

    // The next bytes from the position, at most `most` (and kPiece), moving
    // past them; empty at the end. The view lasts until the next read.
    std::string_view next(std::size_t most = kPiece);
    // Up to `length` bytes into `out`, moving past them: how many (fewer
    // only at the end).
    std::size_t read(void* out, std::size_t length);
    // Up to `length` bytes from `offset` into `out`, the position left as
    // it is: how many.
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t length) const;

private:
    std::string_view m_bytes;
    const core::ReadOnlyFile* m_file { nullptr };
    std::uint64_t m_size { 0 };
    std::uint64_t m_position { 0 };
    std::vector<char> m_piece; // a file's piece
};

} // namespace pictures
