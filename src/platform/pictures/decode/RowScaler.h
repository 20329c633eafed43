#pragma once

#include <cstdint>
#include <vector>

struct _cairo_surface;

namespace pictures {

// Builds a decoded picture from its rows as a decoder hands them over, top
// to bottom: shrunk to the size asked for (each pixel the average of the
// pixels it covers) and turned upright by its EXIF orientation, straight into
// the bitmap that is kept. Neither the whole picture at its own size nor a
// second copy for the turn is ever held.
class RowScaler {
public:
    // `outWidth` x `outHeight` is the shrunk size before the turn, at most
    // the source's; orientations 5 to 8 swap the kept bitmap's sides.
    RowScaler(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int orientation);
    ~RowScaler();
    RowScaler(const RowScaler&) = delete;
    RowScaler& operator=(const RowScaler&) = delete;

    // Whether the kept bitmap could be made.
    bool isReady() const { return m_surface != nullptr; }
    // One row of `sourceWidth` pixels, premultiplied ARGB32 as Cairo keeps
    // them; rows past the last are ignored.
    void addRow(const std::uint32_t* pixels) noexcept;
    // One row of 8-bit samples, `channels` to a pixel: RGB (3) or RGBA
    // with straight alpha (4).
    void addStraightRow(const std::uint8_t* samples, int channels) noexcept;
    // The kept bitmap, once every row has come (null before); the caller
    // owns it.
    _cairo_surface* take();

private:
    void flushRow() noexcept;
    std::uint32_t* targetOf(int x, int y) const noexcept;

    int m_sourceWidth;
    int m_sourceHeight;
    int m_outWidth;
    int m_outHeight;
    int m_orientation;
    _cairo_surface* m_surface { nullptr };
    unsigned char* m_data { nullptr };
    int m_stride { 0 };
    // For each source column, the output column it falls in; how many
    // source columns each output column and the current output row take.
    std::vector<int> m_columnOf;
    std::vector<std::uint32_t> m_columnCount;
    std::vector<std::uint64_t> m_sums; // 4 channels for each output column
    std::vector<std::uint32_t> m_converted; // a straight row, premultiplied
    int m_row { 0 };     // next source row
    int m_outRow { 0 };  // output row being summed
    std::uint64_t m_rowsInOutRow { 0 };
};

} // namespace pictures
