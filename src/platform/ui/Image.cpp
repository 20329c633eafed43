/*
 * Builds, transforms and encodes immutable bitmaps, each held as one Cairo ARGB32 image surface
 * that the Image owns and releases in its destructor. Every factory except copyWith passes its new
 * surface through adoptSurface, which rejects and destroys anything that is not a healthy ARGB32
 * image surface. Files and byte buffers become a PictureSource, and decoded turns that into an
 * Image and records how much of the picture was kept. Named assets are decoded once and held in a
 * mutex-guarded map keyed by resolved path until clearNamedCache. Derived images either share the
 * surface by reference (copyWith) or paint a fresh one through paintedSurface.
 */
#include "platform/ui/Image.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/core/ReadOnlyFile.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/ui/Resources.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace ui {

namespace {

// Function-local statics are built on first call, so the mutex and map exist before any use
// whatever the static initialisation order; every access to namedCache in this file holds this
// mutex.
std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<Image>>& namedCache()
{
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}

// Cairo stores premultiplied alpha in native 32-bit words, while GdkPixbuf wants straight RGBA
// bytes, so each channel is divided back by alpha with rounding. For example, a=128 and c=64 gives
// (16320+64)/128 = 128. Fully transparent pixels become 0,0,0,0. Returns null if the pixbuf cannot
// be allocated; the caller owns the result.
GdkPixbuf* pixbufFromSurface(cairo_surface_t* surface)
{
    // Pending drawing must reach the pixel data before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
    if (!pixbuf)
        return nullptr;
    const int dstStride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* dst = gdk_pixbuf_get_pixels(pixbuf);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int srcStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * srcStride);
        guchar* d = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < w; ++x, d += 4) {
            const std::uint32_t p = s[x];
            const std::uint32_t a = p >> 24;
            // The cap at 255 keeps a channel larger than its alpha from wrapping the byte.
            auto un = [a](std::uint32_t c) { return static_cast<guchar>(a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
            d[0] = un((p >> 16) & 0xff);
            d[1] = un((p >> 8) & 0xff);
            d[2] = un(p & 0xff);
            d[3] = static_cast<guchar>(a);
        }
    }
    return pixbuf;
}

// A new ARGB surface of `width` x `height` pixels (at least one each way),
// painted by `paint` through a context whose operator is SOURCE: what it
// paints replaces the surface's pixels, alpha and all.
template <typename Paint>
cairo_surface_t* paintedSurface(int width, int height, const Paint& paint)
{
    // Sizes below 1 still make a 1x1 surface. Creation status is not checked here; adoptSurface
    // checks it and destroys a failed surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    paint(cr);
    cairo_destroy(cr);
    return surface;
}

// Paints `source` at the context's origin and scale, smoothed, its edge
// pixels carried on past it (so a scaled edge does not fade).
void paintSmoothed(cairo_t* cr, cairo_surface_t* source)
{
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

// Write callback for cairo_surface_write_to_png_stream: appends each chunk to the vector passed as
// closure and always reports success.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Takes over one reference to the surface and reads its pixel size once. A non-positive scale
// becomes 1, so size() never divides by zero or by a negative.
Image::Image(cairo_surface_t* surface, double scale)
    : m_surface(surface)
    , m_pixelWidth(cairo_image_surface_get_width(surface))
    , m_pixelHeight(cairo_image_surface_get_height(surface))
    , m_scale(scale > 0 ? scale : 1)
{
}

Image::~Image()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// Takes ownership in every case: a rejected surface is destroyed here, not left to the caller. The
// format check is what lets the pixel code elsewhere read each pixel as one 32-bit premultiplied
// word.
std::shared_ptr<Image> Image::adoptSurface(cairo_surface_t* surface, double scale)
{
    if (!surface)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface, scale));
}

// The scan result is cached in m_opaque. The pixels never change, so two threads asking at once
// may both scan but store the same answer, which is why relaxed ordering is enough. A pixel counts
// as opaque only when its top byte is 0xff; a surface without data counts as not opaque.
bool Image::isOpaque() const
{
    signed char known = m_opaque.load(std::memory_order_relaxed);
    if (known >= 0)
        return known == 1;
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    bool opaque = data != nullptr;
    for (int y = 0; opaque && y < m_pixelHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < m_pixelWidth; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    m_opaque.store(opaque ? 1 : 0, std::memory_order_relaxed);
    return opaque;
}

// The decoder's surface, or null on failure, goes straight to adoptSurface. The kept part is
// copied only on success. On failure the decoder's message, or a generic one when it gave none,
// goes to `failure` if given and is otherwise logged.
std::shared_ptr<Image> Image::decoded(pictures::PictureSource& source, double scale, Size cover, std::string* failure, bool crop)
{
    std::string decodeFailure;
    pictures::KeptPart part;
    auto image = adoptSurface(pictures::Decoder::decode(source, { cover.width, cover.height, crop }, decodeFailure, &part), scale);
    if (image)
        image->m_keptPart = { part.width, part.height };
    if (!image) {
        const std::string why = decodeFailure.empty() ? std::string("the picture could not be decoded") : decodeFailure;
        if (failure)
            *failure = why;
        else
            SK_LOG_WARN("image data not decodable: %s", why.c_str());
    }
    return image;
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, Size cover, std::string* failure, bool crop)
{
    SK_ASSERT_OFF_MAIN_THREAD();
    pictures::PictureSource source(bytes);
    return decoded(source, scale, cover, failure, crop);
}

// When the file cannot be opened, the reason goes to `failure` and nothing is logged, unlike a
// decode failure without `failure`.
std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale, Size cover, std::string* failure, bool crop)
{
    SK_ASSERT_OFF_MAIN_THREAD();
    std::string why;
    auto file = core::ReadOnlyFile::open(path, {}, &why);
    if (!file) {
        if (failure)
            *failure = why;
        return nullptr;
    }
    return fromFile(*file, scale, cover, failure, crop);
}

std::shared_ptr<Image> Image::fromFile(const core::ReadOnlyFile& file, double scale, Size cover, std::string* failure, bool crop)
{
    SK_ASSERT_OFF_MAIN_THREAD();
    const std::uint64_t length = file.size();
    // Empty and over-limit files are refused before any decoding starts.
    if (length == 0 || length > pictures::Decoder::kMaxFileBytes) {
        if (failure)
            *failure = "the file is empty or too long";
        return nullptr;
    }
    // Read by the decoder piece by piece: the file is never held whole.
    pictures::PictureSource source(file);
    return decoded(source, scale, cover, failure, crop);
}

// The cache is keyed by the path Resources resolves, so two names that resolve to one file share
// one Image. The lock is released during the decode so other lookups are not blocked. Two threads
// may therefore decode the same asset at once, and the later store replaces the earlier one; both
// callers still get a valid image. A failed decode is not cached, so it is tried again on each
// call.
std::shared_ptr<Image> Image::named(const std::string& name)
{
    const auto found = Resources::find(name);
    if (!found)
        return nullptr;
    {
        std::lock_guard lock(cacheMutex());
        if (auto it = namedCache().find(found->path); it != namedCache().end())
            return it->second;
    }
    // Our own small pictures, which the screens need at once: the one decode
    // allowed on the main thread.
    core::MainThreadAllowance bundled;
    auto image = fromFile(found->path, found->scale);
    if (!image)
        return nullptr;
    std::lock_guard lock(cacheMutex());
    namedCache()[found->path] = image;
    return image;
}

void Image::clearNamedCache()
{
    std::lock_guard lock(cacheMutex());
    namedCache().clear();
}

// Rejects null data, non-positive sizes, and a row stride shorter than a row.
std::shared_ptr<Image> Image::fromGrey(const std::uint8_t* luma, int pixelWidth, int pixelHeight, int rowStride,
                                       double scale)
{
    if (!luma || pixelWidth <= 0 || pixelHeight <= 0 || rowStride < pixelWidth)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Flushed before its data is written directly, then marked dirty so Cairo knows the bytes
    // changed behind its back.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        const std::uint8_t* in = luma + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        for (int x = 0; x < pixelWidth; ++x) {
            const std::uint32_t v = in[x];
            // Each luma byte fills R, G and B with alpha 0xFF; since the pixel is opaque,
            // premultiplied equals straight. For example, v=0x80 gives 0xFF808080.
            out[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(surface);
    return adoptSurface(surface, scale);
}

std::shared_ptr<Image> Image::filled(int pixelWidth, int pixelHeight, const Color& color, double scale)
{
    return adoptSurface(paintedSurface(pixelWidth, pixelHeight, [&color](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_paint(cr);
    }), scale);
}

// Points are pixels divided by scale: 200 pixels at scale 2 give 100 points.
Size Image::size() const
{
    return { m_pixelWidth / m_scale, m_pixelHeight / m_scale };
}

// cairo_surface_reference adds the reference that the copy's destructor later drops. The cached
// opacity is not copied, so the copy scans again when first asked.
std::shared_ptr<Image> Image::copyWith(double scale, bool stretchable, const EdgeInsets& caps) const
{
    // Pixels are never changed after creation, so the copy shares them.
    auto image = std::shared_ptr<Image>(new Image(cairo_surface_reference(m_surface), scale));
    image->m_stretchable = stretchable;
    image->m_capInsets = caps;
    image->m_keptPart = m_keptPart;
    return image;
}

std::shared_ptr<Image> Image::withScale(double scale) const
{
    return copyWith(scale, m_stretchable, m_capInsets);
}

// Each inset is clamped into [0, dimension], then right and bottom are trimmed so opposite caps
// never exceed the size. For example, width 10 with left 6 and right 7 gives right 4.
std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets) const
{
    const Size s = size();
    EdgeInsets caps {
        std::clamp(capInsets.top, 0.0, s.height), std::clamp(capInsets.left, 0.0, s.width),
        std::clamp(capInsets.bottom, 0.0, s.height), std::clamp(capInsets.right, 0.0, s.width)
    };
    if (caps.left + caps.right > s.width)
        caps.right = s.width - caps.left;
    if (caps.top + caps.bottom > s.height)
        caps.bottom = s.height - caps.top;
    return copyWith(m_scale, true, caps);
}

// One pixel (1/scale points) is left to stretch between the caps. For example, width 20 points at
// scale 2 with a left cap of 8 gives right = 20 - 8 - 0.5 = 11.5. A cap of zero makes the opposite
// cap zero.
std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    const Size s = size();
    const double px = 1 / m_scale;
    const double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - px) : 0;
    const double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - px) : 0;
    return resizable({ topCapHeight, leftCapWidth, bottom, right });
}

// Each axis is scaled by its own ratio, so the aspect may change. The picture content is the same,
// so the kept part carries over.
std::shared_ptr<Image> Image::scaledTo(int pixelWidth, int pixelHeight) const
{
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    auto image = adoptSurface(paintedSurface(pixelWidth, pixelHeight, [&](cairo_t* cr) {
        cairo_scale(cr, static_cast<double>(pixelWidth) / m_pixelWidth, static_cast<double>(pixelHeight) / m_pixelHeight);
        paintSmoothed(cr, m_surface);
    }), m_scale);
    if (image)
        image->m_keptPart = m_keptPart;
    return image;
}

// Edges are rounded outward and clamped to the bitmap. For example, x from 1.5 with width 2 gives
// x0=1 and x1=ceil(3.5)=4, so 3 pixels. A rect empty after clamping, or entirely outside, gives
// null.
std::shared_ptr<Image> Image::cropped(const Rect& pixelRect) const
{
    const double x0 = std::max(0.0, std::floor(pixelRect.minX()));
    const double y0 = std::max(0.0, std::floor(pixelRect.minY()));
    const double x1 = std::min<double>(m_pixelWidth, std::ceil(pixelRect.maxX()));
    const double y1 = std::min<double>(m_pixelHeight, std::ceil(pixelRect.maxY()));
    if (!(x1 > x0 && y1 > y0))
        return nullptr;
    const int w = static_cast<int>(x1 - x0);
    const int h = static_cast<int>(y1 - y0);
    return adoptSurface(paintedSurface(w, h, [&](cairo_t* cr) {
        // The source is offset by -x0,-y0 so pixel (x0,y0) lands at the origin; the SOURCE
        // operator copies alpha exactly.
        cairo_set_source_surface(cr, m_surface, -x0, -y0);
        cairo_paint(cr);
    }), m_scale);
}

std::shared_ptr<Image> Image::coverCropped(int pixelWidth, int pixelHeight) const
{
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    // The larger ratio makes the scaled picture cover both dimensions, and the translate centres
    // the overflow. For example, 400x200 into 100x100 gives f=max(0.25,0.5)=0.5, a 200x100
    // picture, shifted by -50 in x and 0 in y.
    const double f = std::max(static_cast<double>(pixelWidth) / m_pixelWidth, static_cast<double>(pixelHeight) / m_pixelHeight);
    return adoptSurface(paintedSurface(pixelWidth, pixelHeight, [&](cairo_t* cr) {
        cairo_translate(cr, (pixelWidth - m_pixelWidth * f) / 2, (pixelHeight - m_pixelHeight * f) / 2);
        cairo_scale(cr, f, f);
        paintSmoothed(cr, m_surface);
    }), m_scale);
}

Color Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight)
        return Color::clear();
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const double a = (p >> 24) / 255.0;
    if (a <= 0)
        return Color::clear();
    // Un-premultiplies in doubles, clamped to 1. For example, alpha 128 and red 64 give a≈0.502
    // and red≈0.5.
    auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return { channel(16), channel(8), channel(0), a };
}

std::vector<std::uint8_t> Image::pngData() const
{
    std::vector<std::uint8_t> out;
    // A failed encode returns an empty vector rather than partial bytes.
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

std::vector<std::uint8_t> Image::jpegData(int quality) const
{
    std::vector<std::uint8_t> out;
    GdkPixbuf* pixbuf = pixbufFromSurface(m_surface);
    if (!pixbuf)
        return out;
    // JPEG has no alpha: flatten onto white first.
    GdkPixbuf* flat = gdk_pixbuf_composite_color_simple(pixbuf, m_pixelWidth, m_pixelHeight, GDK_INTERP_NEAREST, 255, 8,
                                                        0xffffffff, 0xffffffff);
    g_object_unref(pixbuf);
    if (!flat)
        return out;
    gchar* buffer = nullptr;
    gsize size = 0;
    // The quality is clamped to 0-100 and passed to gdk-pixbuf as a string option. Any failure
    // along the way returns an empty vector.
    const std::string q = std::to_string(std::clamp(quality, 0, 100));
    GError* error = nullptr;
    if (gdk_pixbuf_save_to_buffer(flat, &buffer, &size, "jpeg", &error, "quality", q.c_str(), nullptr)) {
        out.assign(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + size);
        g_free(buffer);
    } else {
        SK_LOG_WARN("JPEG encoding failed: %s", error ? error->message : "?");
    }
    if (error)
        g_error_free(error);
    g_object_unref(flat);
    return out;
}

bool Image::writePng(const std::string& path) const
{
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace ui
