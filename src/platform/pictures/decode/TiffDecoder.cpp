/*
 * Checks a TIFF's first directory with raw reads, then opens the picture with libtiff through
 * callbacks over the PictureSource. From the tags alone, before any pixel is decoded, it works out
 * the decode's time and memory, which PictureDecode::admit must accept. Only then does libtiff's
 * RGBA reader fill one band of rows at a time into a reused buffer, which takeBand turns into
 * Cairo pixels for the RowScaler. libtiff's first error message, captured by tiffError, becomes
 * the failure when there is one, and the unique_ptr deleters close libtiff's objects on every
 * return.
 */
#include "platform/pictures/decode/TiffDecoder.h"

#include "platform/pictures/decode/DecodeMemory.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"
#include "platform/pictures/decode/StoredNumber.h"

#include <cairo.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pictures {

namespace {

// The bytes of one value of a tag's type; 0 for a type libtiff skips.
unsigned typeBytes(unsigned type)
{
    // Sizes follow TIFF's field types; any type not listed counts 0 bytes, so its values add
    // nothing to the total.
    switch (type) {
    case TIFF_BYTE: case TIFF_ASCII: case TIFF_SBYTE: case TIFF_UNDEFINED: return 1;
    case TIFF_SHORT: case TIFF_SSHORT: return 2;
    case TIFF_LONG: case TIFF_SLONG: case TIFF_FLOAT: case TIFF_IFD: return 4;
    case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_DOUBLE: case TIFF_LONG8: case TIFF_SLONG8: case TIFF_IFD8: return 8;
    default: return 0;
    }
}

// Whether libtiff may read the first directory: few enough tags, holding
// little enough (their values are read into memory whole, and several may
// point at the same bytes of the file).
bool firstDirectoryFits(const PictureSource& source, std::string& why)
{
    // The 8-byte header holds the byte order in its first byte and the first directory's offset in
    // bytes 4 to 7.
    unsigned char header[8];
    if (source.readAt(0, header, sizeof header) != sizeof header) {
        why = "the picture ends in its header";
        return false;
    }
    // Any first byte other than 'M' is read as little-endian.
    const bool big = header[0] == 'M';
    const std::uint32_t directory = storedNumber(header + 4, 4, big);
    unsigned char count[2];
    if (source.readAt(directory, count, sizeof count) != sizeof count) {
        why = "the picture's first directory lies past its end";
        return false;
    }
    // A directory is a 2-byte tag count followed by 12-byte entries: tag, type, value count, then
    // the value or its offset.
    const std::uint32_t tags = storedNumber(count, 2, big);
    if (tags > TiffDecoder::kMaxTags) {
        char text[160];
        std::snprintf(text, sizeof text, "the picture's first directory has %u tags, more than the %u it may have", tags,
                      TiffDecoder::kMaxTags);
        why = text;
        return false;
    }
    // Bounded by kMaxTags, this is at most 1024 × 12 = 12288 bytes.
    std::vector<unsigned char> entries(static_cast<std::size_t>(tags) * 12);
    if (source.readAt(directory + 2, entries.data(), entries.size()) != entries.size()) {
        why = "the picture's first directory lies past its end";
        return false;
    }
    // Summed as a double: a count of up to 2^32-1 values times 8 bytes would overflow 32 bits.
    double bytes = 0;
    for (std::uint32_t i = 0; i < tags; ++i) {
        const unsigned char* entry = entries.data() + static_cast<std::size_t>(i) * 12;
        // Entry bytes 2-3 give the type and 4-7 the count; for example a SHORT entry with count 3
        // adds 6 bytes.
        const double values = static_cast<double>(storedNumber(entry + 2, 2, big) == 0 ? 0 : storedNumber(entry + 4, 4, big));
        bytes += values * typeBytes(storedNumber(entry + 2, 2, big));
    }
    if (bytes > TiffDecoder::kMaxTagBytes) {
        char text[160];
        std::snprintf(text, sizeof text, "the picture's tags hold %.0f MB, more than the %.0f MB they may hold",
                      std::ceil(bytes / Decoder::kMegabyte), TiffDecoder::kMaxTagBytes / Decoder::kMegabyte);
        why = text;
        return false;
    }
    return true;
}

bool decodedCompression(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
        return true;
    default:
        return false;
    }
}

// libtiff reads through these; the picture is never mapped.
tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t length)
{
    // Reads from the source's current position, which tiffSeek moves; a request of zero or fewer
    // bytes reads nothing.
    return length > 0 ? static_cast<tmsize_t>(static_cast<PictureSource*>(handle)->read(out, static_cast<std::size_t>(length))) : 0;
}

// The picture is opened read-only, so a write reports nothing written.
tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<PictureSource*>(handle);
    // SEEK_SET and any other whence count from 0, and the value returned is the source's position
    // after the seek, not the one asked for.
    const toff_t base = whence == SEEK_CUR ? source->position() : whence == SEEK_END ? source->size() : 0;
    source->seek(base + offset);
    return source->position();
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<PictureSource*>(handle)->size();
}

int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

// libtiff's first error is the decode's; warnings are not errors.
int tiffError(TIFF*, void* data, const char*, const char* format, va_list arguments)
{
    auto* message = static_cast<std::string*>(data);
    // Only the first message is kept, cut to 255 characters; `data` is the string that decode
    // registers.
    if (message->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        *message = text;
    }
    return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Ends the reader whether or not Begin succeeded, then frees the struct that decode allocated with
// new.
struct RgbaEnd {
    void operator()(TIFFRGBAImage* image) const
    {
        TIFFRGBAImageEnd(image);
        delete image;
    }
};

// libtiff's premultiplied A, B, G, R (from the high byte) as Cairo's ARGB32.
void takeBand(RowScaler& scaler, const std::uint32_t* band, std::uint32_t width, std::uint32_t rows, std::vector<std::uint32_t>& row)
{
    // Rows of the band lie `width` pixels apart; clamping each colour to alpha keeps premultiplied
    // values valid for Cairo, so A 128 with R 200 becomes R 128.
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint32_t* in = band + static_cast<std::size_t>(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t a = TIFFGetA(p);
            row[x] = (a << 24) | (std::min(TIFFGetR(p), a) << 16) | (std::min(TIFFGetG(p), a) << 8) | std::min(TIFFGetB(p), a);
        }
        scaler.addRow(row.data());
    }
}

} // namespace

_cairo_surface* TiffDecoder::decode(PictureDecode& decode)
{
    PictureSource& source = decode.source();
    std::string why;
    // The raw check runs before TIFFClientOpenExt, since opening already makes libtiff read every
    // tag of the first directory.
    if (!firstDirectoryFits(source, why)) {
        decode.fail(why);
        return nullptr;
    }
    // Nothing libtiff allocates at once may exceed what one decode may take.
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    std::string error;
    // The same budget caps any single libtiff allocation, so a header declaring huge sizes makes
    // libtiff fail rather than take more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(Decoder::kDecodeBudgetBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffWarning, nullptr);
    // firstDirectoryFits read by offset, but libtiff reads from the current position, so that
    // position must start at 0.
    source.seek(0);
    // "m": read, never mapped.
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                                             tiffSize, tiffMap, tiffUnmap, options.get()));
    // Prefers libtiff's own error message, when it gave one, over the fallback text.
    auto failed = [&](const std::string& fallback) -> _cairo_surface* {
        decode.fail(error.empty() ? fallback : error);
        return nullptr;
    };
    if (!tiff)
        return failed("the picture's header cannot be read");
    TIFF* t = tiff.get();
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samples = 1;
    std::uint16_t bits = 1;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    // Absent tags take TIFF's defaults here; width and height stay 0 when absent.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    if (!decodedCompression(compression)) {
        decode.fail("the picture's compression (" + std::to_string(compression) + ") is not decoded here");
        return nullptr;
    }
    char message[1024] = {};
    // Refuses colour models and sample layouts the RGBA reader cannot handle, with libtiff's
    // explanation in `message`.
    if (!TIFFRGBAImageOK(t, message))
        return failed(message);

    const bool tiled = TIFFIsTiled(t);
    std::uint32_t bandRows = 0;
    if (tiled)
        TIFFGetField(t, TIFFTAG_TILELENGTH, &bandRows);
    else
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &bandRows);
    // A huge rows-per-strip becomes the height, so a 100-row picture gets a band of 100, and 0
    // becomes 1, so the band loop always advances.
    bandRows = std::clamp<std::uint32_t>(bandRows, 1, std::max<std::uint32_t>(1, height));
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    // libtiff decodes one strip or tile (of each of up to four planes) at a
    // time, reading it whole as stored first.
    const double decodedPiece = static_cast<double>(tiled ? TIFFTileSize64(t) : TIFFStripSize64(t)) * (separate ? std::min<int>(samples, 4) : 1);
    std::uint64_t storedPiece = 0;
    // (A picture declaring too many pixels is refused below: its pieces are
    // not counted.)
    const bool countable = static_cast<double>(width) * height <= Decoder::kMaxDeclaredPixels;
    const std::uint32_t pieces = !countable ? 0 : tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    for (std::uint32_t i = 0; i < pieces; ++i)
        storedPiece = std::max<std::uint64_t>(storedPiece, TIFFGetStrileByteCount(t, i));
    // The largest stored strip or tile, capped at the file's size since no more than that can be
    // read.
    storedPiece = std::min<std::uint64_t>(storedPiece, source.size());

    PictureDecode::Declared declared;
    // Capped at 2^30 so the int fields cannot overflow; an orientation outside 1 to 8 is treated
    // as 1, top-left.
    declared.width = static_cast<int>(std::min<std::uint32_t>(width, 1u << 30));
    declared.height = static_cast<int>(std::min<std::uint32_t>(height, 1u << 30));
    declared.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    // Each strip or tile is decoded whole at the size the directory
    // declares, whatever the picture's own size (a tile may be far wider),
    // and of separate planes only the colours' and alpha's are read.
    const double planesRead = separate ? static_cast<double>(std::min<int>(samples, 4)) / std::max<int>(samples, 1) : 1.0;
    const double decodedBytes = static_cast<double>(pieces) * planesRead * static_cast<double>(tiled ? TIFFTileSize64(t) : TIFFStripSize64(t));
    const double fileBytes = static_cast<double>(source.size());
    const double pixels = static_cast<double>(width) * height;
    const double piecesRead = pieces * planesRead;
    // libtiff allocates its buffer for a strip or tile again for each band;
    // one larger than glibc keeps for reuse is new memory each time.
    const double bands = std::ceil(static_cast<double>(height) / bandRows);
    // For example, 64 MB pieces over 10 bands count 9 × 64 MB touched again, while pieces of 32 MB
    // or less count nothing.
    const double touchedAgain = decodedPiece > kMallocKeepsBytes ? (bands - 1) * decodedPiece : 0;
    // The estimate is a function because the kept window depends on the admitted decode, and it
    // captures its inputs by value so it can be called after this function returns.
    declared.seconds = [decodedBytes, pixels, piecesRead, fileBytes, touchedAgain, w = declared.width, h = declared.height](const PictureDecode& admitted) {
        const RowScaler::Window window = admitted.windowIn(w, h);
        return decodedBytes * kSecondsPerDecodedByte + pixels * kSecondsPerPixel + static_cast<double>(window.width) * window.height * kSecondsPerKeptPixel
            + piecesRead * kSecondsPerPiece + fileBytes * kSecondsPerFileByte + touchedAgain * Decoder::kSecondsPerTouchedByte;
    };
    const double band = static_cast<double>(width) * bandRows * 4;
    // Held: one RGBA band, one decoded and one stored piece, one converted row and a 1 MB
    // allowance; width 1000 with 16-row bands takes 64000 bytes for the band.
    const double held = band + decodedPiece + static_cast<double>(storedPiece) + width * 4.0 + 1024 * 1024;
    // Capped at four decode budgets so the conversion to size_t stays in range.
    declared.decoderBytes = static_cast<std::size_t>(std::min(held, 4.0 * Decoder::kDecodeBudgetBytes));
    if (!decode.admit(declared))
        return nullptr;

    // Ended whether it began or not (ending frees what is there).
    std::unique_ptr<TIFFRGBAImage, RgbaEnd> rgba(new TIFFRGBAImage {});
    // The 1 asks libtiff to stop at the first error.
    if (!TIFFRGBAImageBegin(rgba.get(), t, 1, message))
        return failed(message);
    // As stored: the orientation is the kept bitmap's turn.
    rgba->req_orientation = rgba->orientation;
    RowScaler scaler = decode.scalerFor(static_cast<int>(width), static_cast<int>(height));
    if (!scaler.isReady())
        return failed("no memory for the picture");
    // One band's RGBA buffer, reused for every band: width 1000 × 16 rows × 4 bytes is 64000
    // bytes.
    const DecodeMemory::Block bandPixels(static_cast<std::size_t>(width) * bandRows * sizeof(std::uint32_t));
    if (!bandPixels.data())
        return failed("no memory for the picture");
    auto* raster = reinterpret_cast<std::uint32_t*>(bandPixels.data());
    std::vector<std::uint32_t> row(width);
    // A height of 100 with 16-row bands reads from rows 0, 16, … 96, the last band holding 4 rows;
    // row_offset tells libtiff which rows to fetch.
    for (std::uint32_t y = 0; y < height; y += bandRows) {
        const std::uint32_t rows = std::min(bandRows, height - y);
        rgba->row_offset = static_cast<int>(y);
        rgba->col_offset = 0;
        if (!TIFFRGBAImageGet(rgba.get(), raster, width, rows))
            return failed("the picture could not be decoded");
        takeBand(scaler, raster, width, rows, row);
    }
    _cairo_surface* surface = scaler.take();
    if (!surface)
        return failed("the picture ended before its last row");
    return surface;
}

} // namespace pictures
