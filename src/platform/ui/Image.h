#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _cairo_surface;

namespace core {
class ReadOnlyFile;
}

namespace ui {

class PictureSource;

// An immutable bitmap with a scale factor (pixels per point) and, for
// stretchable images, cap insets in points. Decoded by content (the kinds
// kindOf tells), whatever a file's name says: JPEG with libjpeg
// (JpegDecoder), PNG with libpng (PngDecoder), TIFF with libtiff
// (TiffDecoder), GIF and BMP with gdk-pixbuf (PixbufDecoder).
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
// - JPEG, PNG and TIFF are decoded a row (or a band of rows) at a time
//   straight into the kept bitmap (RowScaler); JPEG scaled down by libjpeg
//   as well. The kinds decoded whole at their own size before they are
//   shrunk (GIF, BMP, an interlaced PNG) are capped at 2^25 pixels (a 128
//   MB bitmap), far above any poster or screenshot.
// - What a decoder goes over is bounded from what the picture declares, so
//   that a small file cannot buy seconds of work: a PNG's or TIFF's samples
//   as stored (kMaxSampleBytes, whatever the samples of a pixel), a JPEG's
//   scans (JpegDecoder::kMaxCoefficientVisits, counted from the scans'
//   headers before any is decoded). Kinds no camera or server writes that
//   cost many times more (arithmetic-coded JPEG, TIFF compressions other
//   than none, fax, LZW, Deflate and PackBits) are refused.
// - A loader is never handed a header it would trust to size its buffers
//   beyond what the decode reserved: libpng and libtiff run under their own
//   limits, and a BMP's or GIF's header is checked before gdk-pixbuf sees
//   any byte.
// - Nothing is kept with more than 4096 x 4096 pixels, which covers any
//   screen. The cap is a count of pixels, not a side: a 16,000 x 2,000
//   picture is kept at 11,586 x 1,449.
// - A decode reserves its peak from one budget that all decodes share
//   (DecodeBudget::shared()) before it allocates: what its decoder holds
//   (the whole bitmap of a kind decoded whole; a progressive JPEG's
//   coefficients, 2 bytes for each pixel of each component whatever the
//   scale of the output; rows, strips) plus the bitmap kept. It waits while
//   others hold the budget. 160 MB: with the application's own 60 to 100
//   MB, under 300 MB however many pictures load at once; and it fits the
//   largest whole decode (128 MB) with a 2884 x 2884 kept bitmap.
// - A picture whose decoder alone would leave no room in the budget for its
//   kept bitmap (at most 2048 x 2048 of it, more than any phone screen) is
//   refused: a 519-byte progressive JPEG declaring 13,000 x 13,000 pixels
//   would hold 967 MB of coefficients. One that leaves less room than its
//   kept size asks is kept smaller (2884 x 2884 for an interlaced 5792 x
//   5792 PNG).
// - A JPEG of more than JpegDecoder::kMaxScans scans is refused: each scan
//   goes over every coefficient.
// - The main thread never waits for the budget: there, a decode of at most
//   4 MB (a bundled icon) goes ahead beside a full budget, and a larger one
//   is refused while others hold it.
class Image {
public:
    static constexpr double kMaxDeclaredPixels = 16384.0 * 16384.0;
    static constexpr double kMaxWholeDecodePixels = 32.0 * 1024 * 1024;
    static constexpr double kMaxSampleBytes = 512.0 * 1024 * 1024;
    static constexpr double kMaxDecodedPixels = 4096.0 * 4096.0;
    static constexpr std::size_t kDecodeBudgetBytes = 160u * 1024 * 1024;
    static constexpr double kMinKeptPixels = 2048.0 * 2048.0;
    static constexpr std::size_t kUnbudgetedDecodeBytes = 4u * 1024 * 1024;

    // A bundled asset (Resources::find); none when missing or unsafe.
    static std::shared_ptr<Image> named(const std::string& name);
    // `cover` (pixels) > 0: decoded no larger than it takes to cover that
    // size keeping the picture's aspect (a thumbnail needs no more). None
    // when the bytes are no picture of a known kind, are damaged, declare
    // too many pixels or would take more memory than the budget allows;
    // `failure`, when given, then says why (and nothing is logged: the
    // caller logs it with what the picture is). Worker threads only: on a
    // worker it may wait for other decodes to give back budget; on the main
    // loop, debug and test builds abort (core::MainThreadAllowance lifts
    // that for bundled assets).
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr);
    // A file already open (core::ReadOnlyFile: checked to be a regular file,
    // and inside its folder where that matters).
    static std::shared_ptr<Image> fromFile(const core::ReadOnlyFile& file, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr);
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr);
    // The kind of picture the first bytes announce, as an upper-case file
    // extension ("JPG", "PNG", "GIF", "BMP", "WEBP", "TIFF"); none for any
    // other content, which is never decoded.
    static std::optional<std::string> kindOf(std::string_view head);
    // An opaque grey picture from 8-bit luma, `rowStride` bytes a row (a
    // camera's picture); none for impossible arguments.
    static std::shared_ptr<Image> fromGrey(const std::uint8_t* luma, int pixelWidth, int pixelHeight, int rowStride,
                                           double scale = 1);
    // A bitmap of one colour (tests, placeholders).
    static std::shared_ptr<Image> filled(int pixelWidth, int pixelHeight, const Color& color, double scale = 1);
    // Takes over a Cairo ARGB32 surface (the renderer's output).
    static std::shared_ptr<Image> adoptSurface(_cairo_surface* surface, double scale);
    // Forgets the decoded named assets (memory warning).
    static void clearNamedCache();

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const; // points
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    Size pixelSize() const { return { static_cast<double>(m_pixelWidth), static_cast<double>(m_pixelHeight) }; }
    double scale() const { return m_scale; }
    std::shared_ptr<Image> withScale(double scale) const;

    // Stretchable: only the part between the caps stretches when drawn larger.
    bool isStretchable() const { return m_stretchable; }
    const EdgeInsets& capInsets() const { return m_capInsets; }
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;
    // The older form: caps left and top, one point of middle, the rest right and bottom.
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;

    // Exactly that many whole pixels (at least 1 x 1), same scale.
    std::shared_ptr<Image> scaledTo(int pixelWidth, int pixelHeight) const;
    // The pixels of `pixelRect` clamped to the bitmap (edges rounded outwards);
    // none when nothing is left.
    std::shared_ptr<Image> cropped(const Rect& pixelRect) const;
    // Scaled to cover pixelWidth x pixelHeight keeping its aspect, then the
    // centre cut out.
    std::shared_ptr<Image> coverCropped(int pixelWidth, int pixelHeight) const;

    // The pixel's colour (straight alpha); clear outside the bitmap.
    Color pixelAt(int x, int y) const;
    // Whether every pixel is fully opaque (looked at once, when first asked).
    bool isOpaque() const;

    std::vector<std::uint8_t> pngData() const;
    // Quality 0-100.
    std::vector<std::uint8_t> jpegData(int quality = 90) const;
    bool writePng(const std::string& path) const;

    _cairo_surface* surface() const { return m_surface; }

private:
    Image(_cairo_surface* surface, double scale);
    static std::shared_ptr<Image> decoded(PictureSource& source, double scale, Size cover, std::string* failure);
    std::shared_ptr<Image> copyWith(double scale, bool stretchable, const EdgeInsets& caps) const;

    _cairo_surface* m_surface { nullptr };
    int m_pixelWidth { 0 };
    int m_pixelHeight { 0 };
    double m_scale { 1 };
    bool m_stretchable { false };
    EdgeInsets m_capInsets;
    // isOpaque's answer: -1 until asked, then 0 or 1.
    mutable std::atomic<signed char> m_opaque { -1 };
};

} // namespace ui
