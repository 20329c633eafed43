#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace test {

// Pictures whose headers declare many pixels in few bytes, or whose chunks,
// samples or scans cost a decoder far more than the picture shows, made by
// the test itself, for what a decoder does with what a picture claims.

// A PNG of black pixels at one bit each, its rows deflated: 50,000 x 50,000
// pixels take about 300 KB. Interlaced (Adam7) when asked.
std::string declaredPng(int width, int height, bool interlaced = false);

// A PNG of zero samples, `bitDepth` bits each, in PNG's `colourType` (0 grey,
// 2 RGB, 3 palette (of one colour), 4 grey and alpha, 6 RGBA), each row
// filtered with Paeth's predictor (the costliest to undo), its rows
// deflated: a 16-bit RGBA picture of 8192 x 8192 takes about 500 KB.
std::string zeroPng(int width, int height, int bitDepth, int colourType, bool interlaced = false);

// A 16 x 16 PNG with `count` chunks of `type` (zTXt, iTXt or iCCP) before
// its rows, each deflated from `inflatedBytes` zeros (in whole pieces of 64
// KB; 8 MB take 8 KB); an ICC profile's start with a valid header.
std::string pngWithTextChunks(const std::string& type, int count, std::size_t inflatedBytes);

// A grey progressive JPEG of width x height pixels and `scans` scans (the
// DC, then the AC band again and again, each at one bit a block): each scan
// goes over every coefficient of the frame, in a few bytes for each 8 x 8
// block.
std::string progressiveScansJpeg(int width, int height, int scans);

// A grey progressive JPEG of width x height pixels and `scans` scans, as a
// valid progression: the DC, then a scan for each AC coefficient in turn
// (sent in two, its high bits then its last, for as many as it takes to
// reach `scans`, at most 126). Its coefficients are all zero, each AC scan
// coded as runs of empty blocks: a few bytes a scan beside the DC's bit a
// block, yet each scan goes over every block of the frame.
std::string progressiveBandsJpeg(int width, int height, int scans);

// `jpeg` with EXIF blocks (APP1 markers of 64 KB) after its start, until it
// has `bytes` bytes.
std::string paddedJpeg(const std::string& jpeg, std::size_t bytes);

// A TIFF of `bits` (8, or 1 or 16 for a grey one) samples, `samples` a pixel
// (1: grey; 3: RGB; more: RGB and extra samples), in Deflate strips or
// tiles, with an orientation tag. Its strips hold no rows when `withoutRows`
// (a header alone). With `onePiece`, every strip's or tile's offset points at
// the same stored piece (of zeros, deflated once).
struct TiffPicture {
    int width { 0 };
    int height { 0 };
    int samples { 3 };
    int bits { 8 };
    int rowsPerStrip { 16 };
    // Tiles of tileWidth x tileHeight (multiples of 16) in place of strips.
    int tileWidth { 0 };
    int tileHeight { 0 };
    int orientation { 1 };
    std::function<std::uint32_t(int x, int y)> colourAt; // 0xRRGGBB; black when none
    bool withoutRows { false };
    bool onePiece { false };
};
std::string encodeTiff(const TiffPicture& picture);

// A BMP of 24-bit pixels of one colour (0xRRGGBB), bottom row first, with
// `trailingBytes` zeros after its rows.
std::string bmpPicture(int width, int height, std::uint32_t rgb, std::size_t trailingBytes = 0);

// A BMP of 8-bit colour indexes coded in runs (RLE8) of `run` pixels (1 to
// 255), each of the next of 256 greys: runs of one pixel take two bytes each.
std::string rle8Bmp(int width, int height, int run);

// A GIF of a screen and `frames` frames of frameWidth x frameHeight at its
// top left, each of the first of its two colours (red, then blue), coded as
// far as the screen's count of pixels (a frame larger than the screen is
// cut short).
std::string gifPicture(int screenWidth, int screenHeight, int frameWidth, int frameHeight, int frames);

// A real PNG of 8-bit RGB, a smooth gradient that deflates well (5,792 x
// 5,792 takes about 1 MB), made row by row; `shade` (0-255) makes each one
// different.
std::string gradientPng(int width, int height, int shade);

// A PNG of 8-bit RGB noise, each sample one of `levels` values: few levels
// deflate to a few bits a sample, each costly to inflate.
std::string noisePng(int width, int height, int levels, int seed);

// A baseline JPEG of one flat grey, coded by hand at two bits for each 8 x 8
// block: a phone's 200-megapixel photo takes about 800 KB.
std::string flatGreyJpeg(int width, int height);

// A progressive JPEG whose frame header declares width x height pixels in
// three full-resolution components and whose one scan (the first DC pass)
// holds a few hundred bytes: 13,000 x 13,000 takes about 520 bytes. A
// decoder that reads it keeps a coefficient for every pixel of the frame.
std::string lyingProgressiveJpeg(int width, int height);

} // namespace test
