#pragma once

#include <cstdint>
#include <vector>

struct _cairo_surface;

namespace pictures {

// Builds a decoded picture from its rows as a decoder hands them over, top
// to bottom: the part of them that is kept (all, or a window, such as the
// middle an aspect-filled view shows), shrunk to the size asked for (each
// pixel the average of the pixels it covers) and turned upright by its EXIF
// orientation, straight into the bitmap that is kept. Neither the whole
// picture at its own size nor a second copy for the turn is ever held, and
// the pixels outside the window are never looked at.
class RowScaler {
public:
    // A part of the source, in its pixels as stored.
    struct Window {
        int x { 0 };
        int y { 0 };
        int width { 0 };
        int height { 0 };
    };

    // `outWidth` x `outHeight` is the shrunk size of the window (all the
    // source when it is empty) before the turn, at most the window's;
    // orientations 5 to 8 swap the kept bitmap's sides.
    RowScaler(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int orientation, Window window);
    RowScaler(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int orientation);
    ~RowScaler();
    RowScaler(const RowScaler&) = delete;
    RowScaler& operator=(const RowScaler&) = delete;

    // Whether the kept bitmap could be made.
    bool isReady() const { return m_surface != nullptr; }
    // Whether the next row is in the window: a decoder may skip making one
    // that is not (skipRow), or hand it over all the same.
    bool rowIsKept() const noexcept;
    void skipRow() noexcept;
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
    // The next row's pixels from the window's first column on.
    void addWindowRow(const std::uint32_t* pixels) noexcept;
    void flushRow() noexcept;
    std::uint32_t* targetOf(int x, int y) const noexcept;

    int m_sourceWidth;
    int m_sourceHeight;
    Window m_window;
    int m_outWidth;
    int m_outHeight;
    int m_orientation;
    _cairo_surface* m_surface { nullptr };
    unsigned char* m_data { nullptr };
    int m_stride { 0 };
    // For each column of the window, the output column it falls in; how many
    // source columns each output column and the current output row take.
    std::vector<int> m_columnOf;
    std::vector<std::uint32_t> m_columnCount;
    std::vector<std::uint64_t> m_sums; // 4 channels for each output column
    std::vector<std::uint32_t> m_converted; // a straight row's window, premultiplied
    int m_row { 0 };     // next source row
    int m_outRow { 0 };  // output row being summed
    std::uint64_t m_rowsInOutRow { 0 };
};

} // namespace pictures
