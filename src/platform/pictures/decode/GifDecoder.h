#pragma once

struct _cairo_surface;

namespace pictures {

class PictureDecode;

// Decodes a GIF's first frame, read from the picture's source piece by piece:
// on its screen (made larger when the first frame does not fit in it, as
// browsers do), where the frame does not reach and its transparent colour
// clear, a row at a time into the kept bitmap (RowScaler). An interlaced
// frame, whose rows come in four passes, is held whole as colour indexes
// first (a byte a pixel), which is what it reserves. Nothing after the first
// frame is read.
//
// Its LZW codes are decoded here: each code costs the same small work
// whatever it is, so that what a decode costs grows with the frame's pixels
// and its coded bytes, both known before any is decoded (the libraries'
// decoders cost far more for some pictures of a few megabytes: giflib clears
// its whole table of codes at each clear code, which may come every few
// bits, and gdk-pixbuf's loader composes the whole frame again for each
// piece of data it is given).
class GifDecoder {
public:
    // What a decode costs the processor (measured on this machine, Release
    // build): a byte of codes (a few codes at worst, each a clear code or a new
    // entry), a pixel of the frame decoded, and colouring and shrinking one of
    // the kept window.
    static constexpr double kSecondsPerCodedByte = 20e-9;
    static constexpr double kSecondsPerFramePixel = 4e-9;
    static constexpr double kSecondsPerKeptPixel = 4e-9;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
