/*
 * Encodes text with libqrencode into a grey picture, can copy it onto a larger white canvas, and
 * saves it as a PNG through gdk-pixbuf. A picture is just width, height and a row-major luma
 * vector of 0 (black) and 255 (white). make() fills one, and placedOn() and writePng() only read
 * it.
 */
#include "support/QRCodePicture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <qrencode.h>

#include <algorithm>

namespace test {

namespace {

// Width of the white border, in modules, on each side of the code.
constexpr int kQuietModules = 4;

} // namespace

QRCodePicture QRCodePicture::make(const std::string& text, int moduleSize)
{
    // Version 0 lets the library pick the smallest version that holds the text, at error
    // correction level M. The result is null when the text cannot be encoded.
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
        0, QR_ECLEVEL_M);
    // Either failure answers a default picture of width 0.
    if (!code || moduleSize <= 0)
        return {};
    QRCodePicture picture;
    const int modules = code->width + 2 * kQuietModules;
    // A 21-module code with moduleSize 4 gives (21 + 2 * 4) * 4 = 116 pixels a side.
    picture.width = picture.height = modules * moduleSize;
    picture.luma.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 255);
    for (int my = 0; my < code->width; ++my) {
        for (int mx = 0; mx < code->width; ++mx) {
            // Bit 0 of each module byte from libqrencode is its colour. Set means black, so clear
            // modules keep the white fill.
            if (!(code->data[my * code->width + mx] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                const int y = (my + kQuietModules) * moduleSize + dy;
                auto row = picture.luma.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
                // Each module becomes a moduleSize-square of black, offset by the quiet zone on
                // both axes.
                std::fill_n(row + (mx + kQuietModules) * moduleSize, moduleSize, 0);
            }
        }
    }
    QRcode_free(code);
    return picture;
}

QRCodePicture QRCodePicture::placedOn(int canvasWidth, int canvasHeight, int x, int y) const
{
    QRCodePicture canvas;
    canvas.width = canvasWidth;
    canvas.height = canvasHeight;
    canvas.luma.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight), 255);
    for (int row = 0; row < height; ++row) {
        const int cy = y + row;
        // Rows and columns that fall outside the canvas are skipped, so x or y may be negative or
        // run past the edge. The picture is cut there, not wrapped.
        if (cy < 0 || cy >= canvasHeight)
            continue;
        for (int column = 0; column < width; ++column) {
            const int cx = x + column;
            if (cx >= 0 && cx < canvasWidth)
                canvas.luma[static_cast<std::size_t>(cy) * canvasWidth + cx] = luma[static_cast<std::size_t>(row) * width + column];
        }
    }
    return canvas;
}

bool QRCodePicture::writePng(const std::string& path) const
{
    if (width <= 0 || height <= 0)
        return false;
    // Three 8-bit channels with no alpha. Rows may be padded, so each row starts at y * stride
    // rather than y * width * 3.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf)
        return false;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t level = luma[static_cast<std::size_t>(y) * width + x];
            std::fill_n(pixels + y * stride + x * 3, 3, level);
        }
    }
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
    // The error is only freed; the caller learns of a failure from the boolean alone.
    if (error)
        g_error_free(error);
    g_object_unref(pixbuf);
    return saved;
}

} // namespace test
