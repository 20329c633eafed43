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
    // What a decode costs the processor (measured on this machine, Release
    // build): inflating and unfiltering a byte of the rows as stored (Paeth's
    // filter at worst), turning a pixel into 8-bit RGBA, and shrinking one of the
    // kept window; an interlaced picture's passes also go into the whole picture
    // and out of it. A byte of the file counts for what inflating it costs
    // whatever it inflates to.
    static constexpr double kSecondsPerStoredByte = 4.5e-9;
    static constexpr double kSecondsPerPixel = 6e-9;
    static constexpr double kSecondsPerKeptPixel = 4e-9;
    static constexpr double kSecondsPerInterlacedPixel = 6e-9;
    static constexpr double kSecondsPerFileByte = 10e-9;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
