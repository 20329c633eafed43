#include "platform/pictures/decode/PixbufDecoder.h"

#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"
#include "platform/pictures/decode/StoredNumber.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace pictures {

namespace {

// The data of a picture that is handed to its loader, once its header has
// been checked: its first bytes up to `end`. `heldBytes`: what the loader
// holds besides its bitmap.
struct Feed {
    std::uint64_t end { 0 };
    double heldBytes { 0 };
};

std::uint32_t little(const unsigned char* at, int length)
{
    return storedNumber(at, length, false);
}

// A BMP's headers as gdk-pixbuf's loader reads them, checked before it sees
// any byte: it trusts their sizes, offsets and colour count to size its
// buffers. What follows the rows (a BMP's size may say anything) is not fed.
std::optional<Feed> checkBmp(PictureSource& source, std::string& why)
{
    constexpr std::size_t kFileHeader = 14;
    // Headers larger than the one they name are read through gdk-pixbuf's
    // buffer: a gap between the colours and the rows is allowed this long.
    constexpr std::uint64_t kMaxGap = 64 * 1024;
    unsigned char header[kFileHeader + 40] = {};
    const std::size_t got = source.readAt(0, header, sizeof header);
    const std::uint32_t offset = little(header + 10, 4);
    const std::uint32_t infoSize = little(header + 14, 4);
    const bool knownHeader = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 || infoSize == 124;
    if (got >= kFileHeader + 4 && !knownHeader) {
        why = "the picture's header is not one of a BMP that is decoded here (header " + std::to_string(infoSize) + " bytes)";
        return std::nullopt;
    }
    if (got < kFileHeader + 16 || (infoSize >= 40 && got < sizeof header)) {
        why = "the picture ends in its header";
        return std::nullopt;
    }
    const bool core = infoSize == 12;
    const std::uint32_t width = core ? little(header + 18, 2) : little(header + 18, 4);
    const auto height = core ? static_cast<std::int32_t>(little(header + 20, 2)) : static_cast<std::int32_t>(little(header + 22, 4));
    const std::uint32_t planes = core ? little(header + 22, 2) : little(header + 26, 2);
    const std::uint32_t bits = core ? little(header + 24, 2) : little(header + 28, 2);
    const std::uint32_t compression = core ? 0 : little(header + 30, 4);
    const std::uint32_t colours = core ? 0 : little(header + 46, 4);
    const bool knownLayout = (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)
        && (compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4)
            || (compression == 3 && (bits == 16 || bits == 32)));
    const std::uint32_t paletteMost = bits <= 8 ? 1u << bits : 256;
    char text[200];
    if (planes != 1 || !knownLayout || colours > paletteMost || static_cast<std::int32_t>(width) <= 0
        || height == 0 || height == INT32_MIN || (height < 0 && compression != 0 && compression != 3)) {
        std::snprintf(text, sizeof text,
                      "the picture's header is not one of a BMP that is decoded here (%u planes, %u bits a pixel, compression %u, "
                      "%u colours)",
                      planes, bits, compression, colours);
        why = text;
        return std::nullopt;
    }
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    const std::uint64_t masks = infoSize == 40 && compression == 3 ? 12 : 0;
    const std::uint64_t palette = static_cast<std::uint64_t>(colours ? colours : bits <= 8 ? paletteMost : 0) * (core ? 3 : 4);
    const std::uint64_t headers = kFileHeader + infoSize + masks + palette;
    if (offset < headers || offset > headers + kMaxGap) {
        std::snprintf(text, sizeof text, "the picture's rows start at byte %u, not within %llu bytes after its headers (%llu bytes)",
                      offset, static_cast<unsigned long long>(kMaxGap), static_cast<unsigned long long>(headers));
        why = text;
        return std::nullopt;
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // Run-length rows take at most two bytes a pixel, and two to end each.
    const std::uint64_t data = compression == 1 || compression == 2 ? 2 * (static_cast<std::uint64_t>(width) + 1) * rows + 2 : rowBytes * rows;
    return Feed { offset + data, static_cast<double>(offset) + static_cast<double>(rowBytes) };
}

// What the loader holds while it decodes, for each pixel of the picture:
// the whole bitmap at 8 bits a channel (4 bytes a pixel with alpha).
constexpr std::size_t kBytesPerPixel = 4;

struct Loading {
    PictureDecode* decode;
    Feed feed;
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
    const double pixels = width > 0 && height > 0 ? static_cast<double>(width) * height : 0;
    if (pixels <= Decoder::kMaxWholeDecodePixels)
        declared.decoderBytes = static_cast<std::size_t>(pixels * static_cast<double>(kBytesPerPixel) + loading->feed.heldBytes);
    const double fed = static_cast<double>(loading->feed.end);
    declared.seconds = [pixels, fed, width, height](const PictureDecode& admitted) {
        const RowScaler::Window window = admitted.windowIn(width, height);
        return pixels * PixbufDecoder::kSecondsPerPixel + fed * PixbufDecoder::kSecondsPerByte
            + static_cast<double>(window.width) * window.height * PixbufDecoder::kSecondsPerKeptPixel;
    };
    loading->admitted = loading->decode->admit(declared);
    if (!loading->admitted)
        gdk_pixbuf_loader_set_size(loader, 0, 0);
}

cairo_surface_t* scaledSurface(GdkPixbuf* pixbuf, PictureDecode& decode)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3 || channels > 4 || (channels == 4) != bool(gdk_pixbuf_get_has_alpha(pixbuf))) {
        decode.fail("the picture's samples are not of 8 bits");
        return nullptr;
    }
    // Photos carry their orientation in EXIF; shown upright.
    if (const gchar* orientation = gdk_pixbuf_get_option(pixbuf, "orientation"))
        decode.setOrientation(std::atoi(orientation));
    RowScaler scaler = decode.scalerFor(width, height);
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < height; ++y)
        scaler.addStraightRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, channels);
    return scaler.take();
}

} // namespace

cairo_surface_t* PixbufDecoder::decode(PictureDecode& decode)
{
    PictureSource& source = decode.source();
    std::string why;
    const std::optional<Feed> feed = checkBmp(source, why);
    if (!feed) {
        decode.fail(why);
        return nullptr;
    }
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", &error);
    if (!loader) {
        decode.fail("no decoder for BMP here");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    Loading loading { &decode, *feed };
    g_signal_connect(loader, "size-prepared", G_CALLBACK(sizePrepared), &loading);
    // In pieces, so that a refused picture is not read on: its decoder
    // would go on with what it will never keep. Nothing past the declared
    // data is read.
    constexpr std::size_t kPiece = 64 * 1024;
    source.seek(0);
    bool written = true;
    while (written && source.position() < feed->end && decode.failure().empty()) {
        const std::string_view piece = source.next(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, feed->end - source.position())));
        if (piece.empty())
            break;
        written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), &error);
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

} // namespace pictures
