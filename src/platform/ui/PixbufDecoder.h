#pragma once

#include <string>

struct _cairo_surface;

namespace ui {

class PictureDecode;

// Decodes the kinds other than JPEG (PNG, GIF, BMP, TIFF) with gdk-pixbuf's
// loaders, which decode a picture whole at its own size: the whole bitmap is
// what the decode holds besides the kept one, reserved from the declared size
// (reported before the loader allocates anything). The picture is then
// shrunk and turned upright straight into the kept bitmap.
class PixbufDecoder {
public:
    // gdk-pixbuf's loader for a kind that Image::kindOf tells; null for
    // none (JPEG is decoded by JpegDecoder).
    static const char* loaderFor(const std::string& kind);
    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode, const std::string& kind);
};

} // namespace ui
