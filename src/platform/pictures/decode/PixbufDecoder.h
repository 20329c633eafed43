#pragma once

#include <string>

struct _cairo_surface;

namespace pictures {

class PictureDecode;

// Decodes GIF and BMP (and WEBP where a loader is installed) with
// gdk-pixbuf's loaders, which decode a picture whole at its own size: the
// whole bitmap is what the decode holds besides the kept one, reserved from
// the declared size (reported before the loader allocates anything). The
// picture is then shrunk and turned upright straight into the kept bitmap.
//
// The loaders trust a picture's header to size their buffers, so the header
// is checked here before a loader sees any byte (a BMP's sizes, offsets and
// colours; a GIF's first frame), and the bytes are fed from the picture's
// source in pieces, only as far as the declared data goes: a GIF's first
// frame, a BMP's rows.
class PixbufDecoder {
public:
    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode, const std::string& kind);
};

} // namespace pictures
