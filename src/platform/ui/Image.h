#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _cairo_surface;

namespace core {
class ReadOnlyFile;
}

namespace pictures {
class PictureSource;
}

namespace ui {

// An immutable bitmap with a scale factor (pixels per point) and, for
// stretchable images, cap insets in points: the picture a view shows.
// Pictures are decoded by pictures::Decoder (src/platform/pictures/decode:
// the kinds it reads and what a decode may take), which fromFile and
// fromData hand their bytes to.
class Image {
public:
    // A bundled asset (Resources::find); none when missing or unsafe.
    static std::shared_ptr<Image> named(const std::string& name);
    // `cover` (pixels) > 0: decoded no larger than it takes to cover that
    // size keeping the picture's aspect (a thumbnail needs no more); with
    // `crop`, only the middle that a view of that shape shows of it
    // aspect-filled is kept (keptPart() says how much of it). None
    // when the bytes are no picture of a known kind, are damaged, declare
    // too many pixels or would take more memory than the budget allows;
    // `failure`, when given, then says why (and nothing is logged: the
    // caller logs it with what the picture is). Worker threads only: on a
    // worker it may wait for other decodes to give back budget; on the main
    // loop, debug and test builds abort (core::MainThreadAllowance lifts
    // that for bundled assets).
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr, bool crop = false);
    // A file already open (core::ReadOnlyFile: checked to be a regular file,
    // and inside its folder where that matters).
    static std::shared_ptr<Image> fromFile(const core::ReadOnlyFile& file, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr, bool crop = false);
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1, Size cover = {},
                                           std::string* failure = nullptr, bool crop = false);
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
    // What its pixels take in memory: 4 bytes each.
    std::size_t pixelBytes() const { return static_cast<std::size_t>(m_pixelWidth) * static_cast<std::size_t>(m_pixelHeight) * 4; }
    double scale() const { return m_scale; }
    std::shared_ptr<Image> withScale(double scale) const;
    // The part of the picture it holds, as fractions of the picture's width
    // and height (its middle): 1 x 1, all of it, unless it was decoded cut to
    // a view's shape.
    Size keptPart() const { return m_keptPart; }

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
    static std::shared_ptr<Image> decoded(pictures::PictureSource& source, double scale, Size cover, std::string* failure, bool crop);
    std::shared_ptr<Image> copyWith(double scale, bool stretchable, const EdgeInsets& caps) const;

    _cairo_surface* m_surface { nullptr };
    int m_pixelWidth { 0 };
    int m_pixelHeight { 0 };
    double m_scale { 1 };
    Size m_keptPart { 1, 1 };
    bool m_stretchable { false };
    EdgeInsets m_capInsets;
    // isOpaque's answer: -1 until asked, then 0 or 1.
    mutable std::atomic<signed char> m_opaque { -1 };
};

} // namespace ui
