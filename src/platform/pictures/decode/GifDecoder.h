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
    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
