#pragma once

struct _cairo_surface;

namespace pictures {

class PictureDecode;
class PictureSource;

// Decodes JPEG with libjpeg(-turbo), scaled down by the library itself to
// the smallest eighth that still covers the size kept, then shrunk the rest
// of the way and turned upright by its EXIF orientation row by row.
//
// What a decode takes is known from the frame header: a JPEG of one scan
// holds a few rows at a time, one of several scans (progressive) holds every
// coefficient of the whole frame, whatever the scale. That is what the
// decode reserves, and libjpeg is held to it (its memory limit), so a small
// file whose header lies about its size is refused before the coefficients
// are allocated. What a decode costs in time is bounded too: the scans'
// work (each goes over its components' coefficients in its band) is counted
// as each scan starts, and arithmetic coding (several times the cost of
// Huffman's, and used by no camera or browser) is refused. The picture is
// read piece by piece (PictureSource): markers libjpeg does not use are
// skipped unread, and nothing after the last row is read. A libjpeg error stays inside the few C-style functions that
// call the library; a damaged picture's error becomes the decode's failure.
class JpegDecoder {
public:
    // A picture with more scans is refused: encoders write about ten, and
    // each scan goes over the whole frame.
    static constexpr int kMaxScans = 100;
    // The most coefficients all the scans of a picture may go over, each
    // scan counted for the coefficients of its band in every block of its
    // components. A 200-megapixel phone photo, progressive, goes over about
    // 700 million; 100 scans over every coefficient of a picture of that
    // size would take a minute.
    static constexpr double kMaxCoefficientVisits = 2.0 * 1024 * 1024 * 1024;
    // The EXIF orientation is looked for in this many markers at most.
    static constexpr int kMaxMarkersBeforeOrientation = 64;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
    // The EXIF orientation (1 to 8) of the markers before the first scan;
    // 1 when there is none or it cannot be read.
    static int exifOrientation(const PictureSource& jpeg);
};

} // namespace pictures
