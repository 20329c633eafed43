#pragma once

struct _cairo_surface;

namespace pictures {

class PictureDecode;

// Decodes the first picture of a TIFF with libtiff, read from the picture's
// source piece by piece (never mapped, never held whole), a band of rows at
// a time (a strip, or a row of tiles) into the kept bitmap (RowScaler),
// turned upright by its orientation tag.
//
// What a decode takes is known before libtiff reads any pixel, and bounded:
// - the first directory is looked at before libtiff sees it: its tags may
//   hold at most kMaxTagBytes (libtiff reads every tag into memory);
// - what the decode costs the processor grows with the bytes its strips or
//   tiles decode to, each at its full declared size whatever the picture's
//   (a tile may be far wider than the picture, and every tile may point at
//   the same bytes), whatever the samples of a pixel (a picture may carry
//   any number of extra ones) and their depth, and with its pixels: all
//   known before libtiff decodes any (Decoder::kMaxDecodeSeconds);
// - what the decode holds (a band of rows, libtiff's buffer for one strip
//   or tile decoded and one as stored) is reserved, and libtiff is held to
//   it (its limit on one allocation);
// - only the compressions cameras, scanners and editors write for pictures
//   (none, fax, LZW, Deflate, PackBits) are decoded: the others either cost
//   many times their samples (JPEG, whose strips may each have a hundred
//   scans) or no phone meets them.
class TiffDecoder {
public:
    static constexpr unsigned kMaxTags = 1024;
    static constexpr unsigned kMaxTagBytes = 16u * 1024 * 1024;
    // What a decode costs the processor (measured on this machine, Release
    // build): decoding a byte of a strip or tile at its full size, by its
    // compression at its worst; turning a pixel into RGBA (libtiff's and
    // ours) and shrinking one of the kept window; starting on each strip or
    // tile; and a byte of the file read.
    static constexpr double kSecondsPerDecodedByte = 3e-9;
    static constexpr double kSecondsPerPixel = 2e-9;
    static constexpr double kSecondsPerKeptPixel = 2e-9;
    static constexpr double kSecondsPerPiece = 1e-6;
    static constexpr double kSecondsPerFileByte = 4e-9;
    // The largest block glibc's malloc keeps for reuse once freed (its
    // largest threshold for mapping blocks of their own).
    static constexpr double kMallocKeepsBytes = 32.0 * 1024 * 1024;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
};

} // namespace pictures
