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
// are allocated. What a decode costs in time is bounded too, from the
// headers before any scan is decoded: each scan goes over every block of its
// components and the coefficients of its band in each, each byte of coded
// data is decoded, and each block is turned into samples at the scale
// decoded; the scans are counted again as libjpeg starts each. Arithmetic
// coding (several times the cost of Huffman's, and used by no camera or
// browser) is refused. Only the columns and rows of the window kept are
// made. The picture is read piece by piece (PictureSource): markers libjpeg
// does not use are skipped unread, and nothing after the last row kept is
// read. A libjpeg error stays inside the few C-style functions that call the
// library; a damaged picture's error becomes the decode's failure.
class JpegDecoder {
public:
    // A picture with more scans is refused: encoders write about ten, and
    // each scan goes over the whole frame.
    static constexpr int kMaxScans = 100;
    // What a decode costs the processor (measured on this machine, Release
    // build): each block of each component in each scan of a picture of
    // several scans, and each coefficient of the scan's band in it; each
    // block of a picture of one scan; a byte of coded data (a few symbols,
    // or in a progressive picture's refining scans up to eight bits each
    // refining a coefficient); a sample made at the scale decoded, a pixel
    // of the output and one of the kept window shrunk.
    static constexpr double kSecondsPerBlockScan = 26e-9;
    static constexpr double kSecondsPerCoefficient = 0.7e-9;
    static constexpr double kSecondsPerBlock = 20e-9;
    static constexpr double kSecondsPerByte = 17e-9;
    static constexpr double kSecondsPerScansByte = 40e-9;
    static constexpr double kSecondsPerSample = 1e-9;
    static constexpr double kSecondsPerOutputPixel = 2e-9;
    static constexpr double kSecondsPerKeptPixel = 4e-9;
    // The EXIF orientation is looked for in this many markers at most.
    static constexpr int kMaxMarkersBeforeOrientation = 64;

    // The kept bitmap (the caller owns it), or null with `decode.failure()`.
    static _cairo_surface* decode(PictureDecode& decode);
    // The EXIF orientation (1 to 8) of the markers before the first scan;
    // 1 when there is none or it cannot be read.
    static int exifOrientation(const PictureSource& jpeg);
};

} // namespace pictures
