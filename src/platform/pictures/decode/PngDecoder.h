#pragma once

struct _cairo_surface;

namespace pictures {

class PictureDecode;

// Decodes PNG with libpng, read from the picture's source piece by piece.
// A picture stored row by row is decoded row by row into the kept bitmap
// (RowScaler): besides it, the decode holds a few rows. An interlaced one is
// decoded whole first, each pass's pixels put in their places (its seven
// passes together hold each pixel once), which is what it reserves. What a
// decode costs grows with the bytes its rows inflate to, whatever their
// depth, and with its pixels, known from its header.
//
// Only the chunks a picture needs are read: its header, palette,
// transparency and rows. Text, ICC profiles and every other chunk are
// skipped unread and never inflated, and libpng's own limits hold (its
// sides, the bytes of one chunk). A libpng error stays inside the few
// C-style functions that call the library; a damaged picture's error becomes
// the decode's failure, and a picture that ends early is refused.
class PngDecoder {
public:
    // libpng's own limits.
    static constexpr unsigned kMaxSide = 1000000;
    static constexpr unsigned kMaxChunkBytes = 8000000;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
