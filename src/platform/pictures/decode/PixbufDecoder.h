#pragma once

struct _cairo_surface;

namespace pictures {

class PictureDecode;

// Decodes BMP with gdk-pixbuf's loader, which decodes a picture whole at its
// own size: the whole bitmap is what the decode holds besides the kept one,
// reserved from the declared size (reported before the loader allocates
// anything). The picture is then shrunk and turned upright straight into the
// kept bitmap.
//
// The loader trusts a picture's header to size its buffers, so the header is
// checked here before the loader sees any byte (its sizes, offsets and
// colours), and the bytes are fed from the picture's source in pieces, only
// as far as the declared rows go. The loader's work grows with the pixels
// and with the bytes it is fed, both known before it decodes any.
class PixbufDecoder {
public:
    // What a decode costs the processor (measured on this machine, Release
    // build): the loader's work for each pixel and for each byte it is fed (a
    // run-length picture's runs of one pixel at worst), and shrinking a pixel
    // of the kept window.
    static constexpr double kSecondsPerPixel = 4e-9;
    static constexpr double kSecondsPerByte = 4e-9;
    static constexpr double kSecondsPerKeptPixel = 4e-9;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
