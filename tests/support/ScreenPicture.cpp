/*
 * Loads a PNG through cairo into packed 0xRRGGBB pixels and counts the pixels that differ between
 * two such pictures.
 */
#include "support/ScreenPicture.h"

#include <cairo.h>

#include <cstdlib>

namespace test {

ScreenPicture ScreenPicture::fromPng(const std::string& path)
{
    ScreenPicture picture;
    // On a missing or bad file cairo still returns a surface, one in an error state, so the status
    // check skips the reading and the picture stays empty; the destroy below runs either way.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_INVALID) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo's ARGB32 keeps colour premultiplied by alpha; every other format is read with each
        // pixel opaque.
        const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < picture.width; ++x) {
                std::uint32_t p = row[x];
                const std::uint32_t a = alpha ? p >> 24 : 255;
                // Opaque snapshots come out as they are; anything see-through
                // is shown over black, as an X window without alpha does.
                if (a != 255 && a != 0) {
                    // Undoes the premultiplication one channel at a time: a red of 64 at alpha 128
                    // becomes 64 * 255 / 128 = 127.
                    const auto un = [&](int shift) { return ((p >> shift) & 0xFF) * 255 / a; };
                    p = (un(16) << 16) | (un(8) << 8) | un(0);
                }
                picture.pixels.push_back(a == 0 ? 0 : p & 0xFFFFFF);
            }
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

long ScreenPicture::differingPixels(const ScreenPicture& other, int tolerance) const
{
    // Different sizes count every pixel of both pictures: 2 x 2 against 3 x 3 gives 4 + 9 = 13.
    if (width != other.width || height != other.height)
        return static_cast<long>(pixels.size() + other.pixels.size());
    long count = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int shift : { 0, 8, 16 }) {
            const int a = static_cast<int>((pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((other.pixels[i] >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace test
