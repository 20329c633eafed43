#include "platform/ui/PixbufDecoder.h"

#include "platform/ui/PictureDecode.h"
#include "platform/ui/RowScaler.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ui {

namespace {

// What each loader holds while it decodes, for each pixel of the picture:
// the whole bitmap at 8 bits a channel (4 bytes a pixel with alpha); GIF
// also keeps the previous frame and a composed one; TIFF reads through a
// strip buffer that may be the whole picture at 8 bytes a pixel (16-bit
// samples). Those two also keep the whole file.
struct PixbufKind {
    const char* kind;
    const char* loader;
    std::size_t bytesPerPixel;
    bool holdsFile;
};

constexpr PixbufKind kPixbufKinds[] {
    { "PNG", "png", 4, false },
    { "GIF", "gif", 12, true },
    { "BMP", "bmp", 4, false },
    { "WEBP", "webp", 4, true },
    { "TIFF", "tiff", 12, true },
};

const PixbufKind* pixbufKindOf(const std::string& kind)
{
    auto it = std::find_if(std::begin(kPixbufKinds), std::end(kPixbufKinds), [&](const PixbufKind& k) { return kind == k.kind; });
    return it == std::end(kPixbufKinds) ? nullptr : it;
}

struct Loading {
    PictureDecode* decode;
    const PixbufKind* kind;
    bool admitted { false };
};

// The declared size, before any pixel is decoded: a refused picture gets a
// size of zero, which makes the loader stop at once.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    auto* loading = static_cast<Loading*>(data);
    PictureDecode::Declared declared;
    declared.width = width;
    declared.height = height;
    declared.decodedWhole = true;
    const std::size_t pixels = width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    declared.decoderBytes = pixels * loading->kind->bytesPerPixel + (loading->kind->holdsFile ? loading->decode->bytes().size() : 0);
    loading->admitted = loading->decode->admit(declared);
    if (!loading->admitted)
        gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// One row of the pixbuf (RGB or RGBA, straight alpha) as premultiplied ARGB32.
void convertRow(const guchar* source, int width, int channels, bool alpha, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x, source += channels) {
        const std::uint32_t a = alpha ? source[3] : 255;
        const std::uint32_t r = (source[0] * a + 127) / 255;
        const std::uint32_t g = (source[1] * a + 127) / 255;
        const std::uint32_t b = (source[2] * a + 127) / 255;
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

cairo_surface_t* scaledSurface(GdkPixbuf* pixbuf, PictureDecode& decode)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) {
        decode.fail("the picture's samples are not of 8 bits");
        return nullptr;
    }
    // Photos carry their orientation in EXIF; shown upright.
    if (const gchar* orientation = gdk_pixbuf_get_option(pixbuf, "orientation"))
        decode.setOrientation(std::atoi(orientation));
    RowScaler scaler(width, height, decode.outWidth(), decode.outHeight(), decode.orientation());
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        convertRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, channels, alpha, row.data());
        scaler.addRow(row.data());
    }
    return scaler.take();
}

} // namespace

const char* PixbufDecoder::loaderFor(const std::string& kind)
{
    const PixbufKind* found = pixbufKindOf(kind);
    return found ? found->loader : nullptr;
}

cairo_surface_t* PixbufDecoder::decode(PictureDecode& decode, const std::string& kind)
{
    const PixbufKind* found = pixbufKindOf(kind);
    GError* error = nullptr;
    GdkPixbufLoader* loader = found ? gdk_pixbuf_loader_new_with_type(found->loader, &error) : nullptr;
    if (!loader) {
        decode.fail("no decoder for " + kind + " here");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    Loading loading { &decode, found };
    g_signal_connect(loader, "size-prepared", G_CALLBACK(sizePrepared), &loading);
    // In pieces, so that a refused picture is not read on: its decoder
    // would go on inflating what it will never keep.
    const std::string_view bytes = decode.bytes();
    constexpr std::size_t kPiece = 16 * 1024;
    bool written = true;
    for (std::size_t at = 0; written && at < bytes.size() && decode.failure().empty(); at += kPiece) {
        const std::size_t length = std::min(kPiece, bytes.size() - at);
        written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), length, &error);
    }
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    GdkPixbuf* pixbuf = (written && closed && loading.admitted) ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    cairo_surface_t* surface = pixbuf ? scaledSurface(pixbuf, decode) : nullptr;
    if (!surface)
        decode.fail(error ? std::string(error->message) : std::string("the picture could not be decoded"));
    if (error)
        g_error_free(error);
    g_object_unref(loader);
    return surface;
}

} // namespace ui
