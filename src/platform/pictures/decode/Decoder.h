#pragma once

#include "platform/pictures/decode/CoverSize.h"
#include "platform/pictures/decode/KeptPart.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct _cairo_surface;

namespace pictures {

class PictureSource;

// Turns a picture's bytes into the bitmap that is kept (a Cairo ARGB32
// surface, which ui::Image then holds for the views). Decoded by content
// (the kinds kindOf tells), whatever a file's name says: JPEG with libjpeg
// (JpegDecoder), PNG with libpng (PngDecoder), TIFF with libtiff
// (TiffDecoder), BMP with gdk-pixbuf (PixbufDecoder); GIF by GifDecoder, as
// no library decodes it within bounds. A kind whose decode cannot be bounded (WEBP, whose
// gdk-pixbuf loader, where one is installed, is not) is refused.
//
// What one decode may take is bounded whatever the picture's kind, layout,
// header and chunks, in memory and in time, and so is what all the decodes
// running at once take (MB here are 2^20 bytes):
// - A file is read piece by piece as its decoder goes (PictureSource),
//   never whole: what a decoder skips (a JPEG's EXIF and other markers, a
//   PNG's text) is not even read, and nothing past a picture's data is.
// - A picture's header is read before any of its pixels. One that declares
//   more pixels than any real poster or phone photo has is refused, so a
//   small file cannot claim gigabytes: the largest phone photos are 200
//   megapixels (16320 x 12240), so the cap is 16384 x 16384 pixels.
// - JPEG, PNG, TIFF and GIF are decoded a row (or a band of rows) at a time
//   straight into the kept bitmap (RowScaler); JPEG scaled down by libjpeg
//   as well. The kinds decoded whole at their own size before they are
//   shrunk (BMP, an interlaced PNG or GIF) are capped at 2^25 pixels (a 128
//   MB bitmap), far above any poster or screenshot.
// - What a decode costs the processor is estimated from what the picture
//   declares, before any pixel is decoded, as the decoder will really go
//   over it (every strip or tile at its full declared size, every scan of a
//   JPEG, every row of every pass, samples of any depth, the bytes it
//   inflates, the memory it touches), and a picture that would cost more
//   than kMaxDecodeSeconds is refused, so that no picture, whatever a
//   server or a folder holds, holds a worker for long. The estimate is
//   deterministic: the processor's time is never watched. Kinds no camera or
//   server writes that cost many times more (arithmetic-coded JPEG, TIFF
//   compressions other than none, fax, LZW, Deflate and PackBits) are
//   refused.
// - A loader is never handed a header it would trust to size its buffers
//   beyond what the decode reserved: libjpeg, libpng and libtiff run under
//   their own limits, and a BMP's header is checked before gdk-pixbuf sees
//   any byte.
// - Nothing is kept with more than 4096 x 4096 pixels, which covers any
//   screen, nor with a side longer than 16384 (drawn scaled, a bitmap much
//   wider comes out blank). The cap is a count of pixels, not a side: a
//   16,000 x 2,000 picture is kept at 11,586 x 1,449. Asked to cover a view
//   it fills keeping its aspect (CoverSize::crop), only the middle that the
//   view shows is kept, at the size it is shown.
// - A decode reserves its peak from one budget that all decodes share
//   (DecodeBudget::sharedInstance()) before it allocates: what its decoder
//   holds (the whole bitmap of a kind decoded whole; a progressive JPEG's
//   coefficients, 2 bytes for each pixel of each component whatever the
//   scale of the output; rows, strips) plus the bitmap kept. It waits while
//   others hold the budget. 160 MB: with the application's own 60 to 100
//   MB, under 300 MB however many pictures load at once; and it fits the
//   largest whole decode (128 MB) with a 2884 x 2884 kept bitmap. When a
//   decode that held much of it ends, what it freed goes back to the system
//   (glibc would keep it for the thread that freed it).
// - A picture whose decoder alone would leave no room in the budget for its
//   kept bitmap (at most 2048 x 2048 of it, more than any phone screen) is
//   refused: a 519-byte progressive JPEG declaring 13,000 x 13,000 pixels
//   would hold 967 MB of coefficients. One that leaves less room than its
//   kept size asks is kept smaller (2884 x 2884 for an interlaced 5792 x
//   5792 PNG).
// - A JPEG of more than JpegDecoder::kMaxScans scans is refused: each scan
//   goes over the whole frame.
// - The main thread never waits for the budget: there, a decode of at most
//   4 MB (a bundled icon) goes ahead beside a full budget, and a larger one
//   is refused while others hold it.
class Decoder {
public:
    // What the limits and the failures count in.
    static constexpr double kMegabyte = 1024.0 * 1024;
    static constexpr double kMaxDeclaredPixels = 16384.0 * 16384.0;
    static constexpr double kMaxWholeDecodePixels = 32.0 * 1024 * 1024;
    static constexpr double kMaxDecodedPixels = 4096.0 * 4096.0;
    static constexpr double kMaxKeptSide = 16384;
    // The processor seconds one picture's decode may be estimated to take.
    static constexpr double kMaxDecodeSeconds = 2;
    // What touching a byte of memory newly allocated costs (measured on
    // this machine, Release build), counted for all that a decode reserves.
    static constexpr double kSecondsPerTouchedByte = 7e-9;
    // A decode that held this much hands what it freed back to the system.
    static constexpr std::size_t kHandBackBytes = 8u * 1024 * 1024;
    static constexpr std::size_t kDecodeBudgetBytes = 160u * 1024 * 1024;
    static constexpr double kMinKeptPixels = 2048.0 * 2048.0;
    static constexpr std::size_t kUnbudgetedDecodeBytes = 4u * 1024 * 1024;
    // A longer file is not decoded.
    static constexpr std::size_t kMaxFileBytes = 128u * 1024 * 1024;

    Decoder() = delete;

    // The kind of picture the first bytes announce, as an upper-case file
    // extension ("JPG", "PNG", "GIF", "BMP", "WEBP", "TIFF"); none for any
    // other content, which is never decoded.
    static std::optional<std::string> kindOf(std::string_view head);

    // The kept bitmap (the caller owns it), decoded no larger than it takes
    // to cover `cover` (only the middle that shows when it crops, `part`
    // then saying how much of the picture that is); null when the bytes are
    // no picture of a known kind, are damaged, declare too many pixels or
    // would take more memory or time than a picture may, `failure` then
    // saying why (it may be empty). On a worker it may wait for other
    // decodes to give back budget; on the main thread it never waits.
    static _cairo_surface* decode(PictureSource& source, CoverSize cover, std::string& failure, KeptPart* part = nullptr);
};

} // namespace pictures
