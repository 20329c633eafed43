/*
 * Builds the kept bitmap from a decoder's rows, one at a time. The constructor clamps the window
 * and output size, allocates the turned surface, and maps each window column to an output column.
 * Rows come through addRow or addStraightRow; rows outside the window only advance the row count.
 * addWindowRow adds each kept row's channels into per-column sums until the output row changes.
 * flushRow then writes the averages through targetOf, which applies the orientation. take hands
 * the surface over only once the window's last row has come.
 */
#include "platform/pictures/decode/RowScaler.h"

#include "platform/pictures/decode/DecodeMemory.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

namespace pictures {

namespace {

// The window within the source; the whole source when it is empty.
RowScaler::Window clampedWindow(RowScaler::Window window, int width, int height)
{
    // A window with no area means the whole source.
    if (window.width <= 0 || window.height <= 0)
        return { 0, 0, width, height };
    // Each side is clamped into the source, leaving at least one pixel. With a source 100 wide, x
    // 120 and width 50 become x 99 and width 1.
    window.x = std::clamp(window.x, 0, width - 1);
    window.y = std::clamp(window.y, 0, height - 1);
    window.width = std::clamp(window.width, 1, width - window.x);
    window.height = std::clamp(window.height, 1, height - window.y);
    return window;
}

} // namespace

RowScaler::RowScaler(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int orientation, Window window)
    : m_sourceWidth(std::max(1, sourceWidth))
    , m_sourceHeight(std::max(1, sourceHeight))
    , m_window(clampedWindow(window, m_sourceWidth, m_sourceHeight))
    , m_outWidth(std::clamp(outWidth, 1, m_window.width))
    , m_outHeight(std::clamp(outHeight, 1, m_window.height))
    , m_orientation(orientation >= 1 && orientation <= 8 ? orientation : 1)
{
    // Orientations 5 to 8 swap the sides, so the surface is outHeight wide and outWidth high.
    const bool swapped = m_orientation >= 5;
    cairo_surface_t* surface = DecodeMemory::surface(swapped ? m_outHeight : m_outWidth, swapped ? m_outWidth : m_outHeight);
    // On failure m_surface stays null: isReady is false, rowIsKept is always false, and take
    // returns null.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // Pixels are written straight into the surface's data, so Cairo is flushed before and marked
    // dirty in take after.
    cairo_surface_flush(surface);
    m_surface = surface;
    m_data = cairo_image_surface_get_data(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    const int columns = m_window.width;
    m_columnOf.resize(static_cast<std::size_t>(columns));
    m_columnCount.assign(static_cast<std::size_t>(m_outWidth), 0);
    for (int x = 0; x < columns; ++x) {
        // A window 10 wide shrunk to 3 maps columns 0–3 to 0, 4–6 to 1 and 7–9 to 2, so the counts
        // are 4, 3 and 3.
        const int column = static_cast<int>(static_cast<std::int64_t>(x) * m_outWidth / columns);
        m_columnOf[static_cast<std::size_t>(x)] = column;
        ++m_columnCount[static_cast<std::size_t>(column)];
    }
    m_sums.assign(static_cast<std::size_t>(m_outWidth) * 4, 0);
    m_converted.resize(static_cast<std::size_t>(columns));
}

RowScaler::RowScaler(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int orientation)
    : RowScaler(sourceWidth, sourceHeight, outWidth, outHeight, orientation, Window {})
{
}

RowScaler::~RowScaler()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

std::uint32_t* RowScaler::targetOf(int x, int y) const noexcept
{
    const int w = m_outWidth;
    const int h = m_outHeight;
    int tx = x;
    int ty = y;
    // Moves an unturned (x, y) of outWidth x outHeight to its place in the turned bitmap. With
    // orientation 6, w 4 and h 3, (0, 0) goes to column 2, row 0.
    switch (m_orientation) {
    case 2: tx = w - 1 - x; break;
    case 3: tx = w - 1 - x; ty = h - 1 - y; break;
    case 4: ty = h - 1 - y; break;
    case 5: tx = y; ty = x; break;
    case 6: tx = h - 1 - y; ty = x; break;
    case 7: tx = h - 1 - y; ty = w - 1 - x; break;
    case 8: tx = y; ty = w - 1 - x; break;
    default: break;
    }
    return reinterpret_cast<std::uint32_t*>(m_data + static_cast<std::ptrdiff_t>(ty) * m_stride) + tx;
}

bool RowScaler::rowIsKept() const noexcept
{
    return m_surface && m_row >= m_window.y && m_row < m_window.y + m_window.height;
}

void RowScaler::skipRow() noexcept
{
    if (m_row < m_sourceHeight)
        ++m_row;
}

void RowScaler::addRow(const std::uint32_t* pixels) noexcept
{
    if (!rowIsKept()) {
        skipRow();
        return;
    }
    addWindowRow(pixels + m_window.x);
}

void RowScaler::addWindowRow(const std::uint32_t* pixels) noexcept
{
    // Rows map to output rows the way columns do. Reaching a new output row first writes out the
    // one already summed.
    const int outRow = static_cast<int>(static_cast<std::int64_t>(m_row - m_window.y) * m_outHeight / m_window.height);
    if (outRow != m_outRow && m_rowsInOutRow > 0)
        flushRow();
    m_outRow = outRow;
    std::uint64_t* sums = m_sums.data();
    const int* columnOf = m_columnOf.data();
    const int columns = m_window.width;
    for (int x = 0; x < columns; ++x) {
        const std::uint32_t p = pixels[x];
        std::uint64_t* s = sums + static_cast<std::ptrdiff_t>(columnOf[x]) * 4;
        // The sums are kept as alpha, red, green, blue, taken from the top byte down.
        s[0] += p >> 24;
        s[1] += (p >> 16) & 0xff;
        s[2] += (p >> 8) & 0xff;
        s[3] += p & 0xff;
    }
    ++m_rowsInOutRow;
    // The window's last row writes out the final output row, which take relies on.
    if (++m_row == m_window.y + m_window.height)
        flushRow();
}

void RowScaler::addStraightRow(const std::uint8_t* samples, int channels) noexcept
{
    if (!rowIsKept()) {
        skipRow();
        return;
    }
    const bool alpha = channels >= 4;
    std::uint32_t* out = m_converted.data();
    samples += static_cast<std::ptrdiff_t>(m_window.x) * channels;
    for (int x = 0; x < m_window.width; ++x, samples += channels) {
        // Straight alpha is premultiplied with rounding. Red 200 at alpha 128 gives (25600 + 127)
        // / 255 = 100.
        const std::uint32_t a = alpha ? samples[3] : 255;
        const std::uint32_t r = (samples[0] * a + 127) / 255;
        const std::uint32_t g = (samples[1] * a + 127) / 255;
        const std::uint32_t b = (samples[2] * a + 127) / 255;
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    addWindowRow(out);
}

void RowScaler::flushRow() noexcept
{
    // Where this row's pixels go: a row or a column of the kept bitmap.
    std::uint32_t* target = targetOf(0, m_outRow);
    // The pointer distance between neighbouring output columns in the bitmap: 1 when upright,
    // negative when mirrored, and a row's width in pixels when the sides are swapped.
    const std::ptrdiff_t step = m_outWidth > 1 ? targetOf(1, m_outRow) - target : 0;
    std::uint64_t* s = m_sums.data();
    const std::uint32_t* counts = m_columnCount.data();
    for (int x = 0; x < m_outWidth; ++x, s += 4, target += step) {
        // n is how many source pixels this output pixel averages. A single pixel is copied without
        // division, and otherwise adding half of n before dividing rounds to nearest.
        const std::uint64_t n = counts[x] * m_rowsInOutRow;
        if (n == 1) {
            *target = static_cast<std::uint32_t>((s[0] << 24) | (s[1] << 16) | (s[2] << 8) | s[3]);
        } else {
            const std::uint64_t half = n / 2;
            *target = static_cast<std::uint32_t>(((s[0] + half) / n << 24) | ((s[1] + half) / n << 16)
                                                 | ((s[2] + half) / n << 8) | ((s[3] + half) / n));
        }
        // The sums are cleared for the next output row.
        s[0] = s[1] = s[2] = s[3] = 0;
    }
    m_rowsInOutRow = 0;
}

_cairo_surface* RowScaler::take()
{
    // Null until every row of the window has come. The exchange passes ownership, so the
    // destructor no longer destroys the surface.
    if (!m_surface || m_row < m_window.y + m_window.height)
        return nullptr;
    cairo_surface_mark_dirty(m_surface);
    return std::exchange(m_surface, nullptr);
}

} // namespace pictures
