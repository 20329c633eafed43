#include "platform/pictures/decode/JpegDecoder.h"

#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"
#include "platform/pictures/decode/SourceBytes.h"
#include "platform/pictures/decode/StoredNumber.h"

#include <cairo.h>

// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace pictures {

namespace {

// ---------------------------------------------------------------------------
// libjpeg reports an error by calling error_exit, which must not return: it
// longjmps back to the function that called the library. Everything below
// down to the next line of dashes is C-style on purpose: the state lives in
// one plain struct, and each function that calls libjpeg sets its own jump
// point and returns false when the jump comes, so no C++ frame with a
// destructor is ever jumped over.

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Hands libjpeg the picture piece by piece; what it skips (markers it does
// not use) is never read.
struct JpegSource {
    jpeg_source_mgr pub;
    PictureSource* source;
};

struct JpegState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
    JpegSource source;
    // The seconds the decode was estimated to take besides its scans; what
    // the scans started so far take, and the last scan counted.
    double otherSeconds;
    double scanSeconds;
    int countedScans;
    bool countsScans;
    bool created;
};

// Called with each row the library gives; never throws, never calls libjpeg.
using JpegRowSink = void (*)(void* context, const unsigned char* row);

void jpegErrorExit(j_common_ptr common)
{
    auto* error = reinterpret_cast<JpegErrorManager*>(common->err);
    common->err->format_message(common, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (damaged data, a file cut short) are not errors: the picture
// decodes as far as it goes, as viewers show it.
void jpegQuietMessage(j_common_ptr, int) {}

void jpegInitSource(j_decompress_ptr) {}

void jpegTermSource(j_decompress_ptr) {}

boolean jpegFillInput(j_decompress_ptr info)
{
    // Past the end, an end of image: the picture decodes as far as it goes.
    static const JOCTET kEnd[2] = { 0xFF, JPEG_EOI };
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    const std::string_view piece = source->source->next();
    source->pub.next_input_byte = piece.empty() ? kEnd : reinterpret_cast<const JOCTET*>(piece.data());
    source->pub.bytes_in_buffer = piece.empty() ? sizeof kEnd : piece.size();
    return TRUE;
}

void jpegSkipInput(j_decompress_ptr info, long length)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    if (length <= 0)
        return;
    const auto skipped = static_cast<std::size_t>(length);
    if (skipped <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += skipped;
        source->pub.bytes_in_buffer -= skipped;
        return;
    }
    source->source->skip(skipped - source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
}

void jpegStop(JpegErrorManager* error)
{
    std::longjmp(error->jump, 1);
}

// What a scan of a picture of several scans costs: it goes over every block
// of its components, and over the coefficients of its band (Ss to Se) in
// each (their bits are counted with the picture's bytes).
double scanSeconds(const jpeg_component_info* const* components, int count, int Ss, int Se)
{
    const double coefficients = std::clamp(Se - Ss + 1, 1, DCTSIZE2);
    double seconds = 0;
    for (int c = 0; c < count && c < MAX_COMPS_IN_SCAN; ++c) {
        const double blocks = static_cast<double>(components[c]->width_in_blocks) * components[c]->height_in_blocks;
        seconds += blocks * (JpegDecoder::kSecondsPerBlockScan + coefficients * JpegDecoder::kSecondsPerCoefficient);
    }
    return seconds;
}

void tooCostly(char* message, std::size_t size, double seconds)
{
    std::snprintf(message, size,
                  "decoding the picture would take an estimated %.1f s of processor time, more than the %.0f s one picture may take",
                  seconds, Decoder::kMaxDecodeSeconds);
}

// Each scan is counted again as libjpeg starts it (the count made before
// decoding reads the markers by itself), and the picture refused before the
// scan that would take the count past what one picture may cost.
void jpegProgress(j_common_ptr common)
{
    if (!common->is_decompressor)
        return;
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* state = reinterpret_cast<JpegState*>(info);
    auto* error = &state->error;
    if (info->input_scan_number > JpegDecoder::kMaxScans) {
        std::snprintf(error->message, sizeof error->message, "the picture has more than %d scans", JpegDecoder::kMaxScans);
        jpegStop(error);
    }
    if (!state->countsScans || info->input_scan_number == state->countedScans || info->comps_in_scan <= 0)
        return;
    state->countedScans = info->input_scan_number;
    state->scanSeconds += scanSeconds(info->cur_comp_info, info->comps_in_scan, info->Ss, info->Se);
    if (state->otherSeconds + state->scanSeconds > Decoder::kMaxDecodeSeconds) {
        tooCostly(error->message, sizeof error->message, state->otherSeconds + state->scanSeconds);
        jpegStop(error);
    }
}

bool jpegReadHeader(JpegState* state, PictureSource* source)
{
    state->info.err = jpeg_std_error(&state->error.pub);
    state->error.pub.error_exit = jpegErrorExit;
    state->error.pub.emit_message = jpegQuietMessage;
    if (setjmp(state->error.jump))
        return false;
    // Destroying a struct zeroed before its creation is harmless, so a
    // creation that failed half-way is cleaned up too.
    state->created = true;
    jpeg_create_decompress(&state->info);
    state->progress.progress_monitor = jpegProgress;
    state->info.progress = &state->progress;
    state->source.source = source;
    state->source.pub.init_source = jpegInitSource;
    state->source.pub.fill_input_buffer = jpegFillInput;
    state->source.pub.skip_input_data = jpegSkipInput;
    state->source.pub.resync_to_restart = jpeg_resync_to_restart;
    state->source.pub.term_source = jpegTermSource;
    state->info.src = &state->source.pub;
    jpeg_read_header(&state->info, TRUE);
    return true;
}

bool jpegStart(JpegState* state, unsigned scaleNum, long memoryLimit)
{
    if (setjmp(state->error.jump))
        return false;
    jpeg_decompress_struct* info = &state->info;
    info->scale_num = scaleNum;
    info->scale_denom = 8;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // Cairo's ARGB32 is a native 32-bit word: B, G, R, A in memory here.
    info->out_color_space = cmyk ? JCS_CMYK : std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    info->dct_method = JDCT_ISLOW;
    // Above this, the coefficient buffers of a picture of several scans are
    // refused ("backing store not supported") instead of allocated.
    info->mem->max_memory_to_use = memoryLimit;
    jpeg_start_decompress(info);
    return true;
}

// Only the columns from `*xoffset` on, `*width` of them (which libjpeg
// widens to whole blocks, moving `*xoffset` back).
bool jpegCrop(JpegState* state, JDIMENSION* xoffset, JDIMENSION* width)
{
    if (setjmp(state->error.jump))
        return false;
    jpeg_crop_scanline(&state->info, xoffset, width);
    return true;
}

// The rows from `first` to `end`, those before `first` skipped.
bool jpegReadRows(JpegState* state, unsigned char* row, JDIMENSION first, JDIMENSION end, JpegRowSink sink, void* context)
{
    if (setjmp(state->error.jump))
        return false;
    if (first > 0 && jpeg_skip_scanlines(&state->info, first) != first)
        return true;
    JSAMPROW rows[1] = { row };
    while (state->info.output_scanline < end) {
        if (jpeg_read_scanlines(&state->info, rows, 1) != 1)
            break;
        sink(context, row);
    }
    // Not finished: whatever follows the last row kept is never read.
    return true;
}

void jpegDestroy(JpegState* state)
{
    if (state->created)
        jpeg_destroy_decompress(&state->info);
    state->created = false;
}

// ---------------------------------------------------------------------------

struct JpegStateDeleter {
    void operator()(JpegState* state) const
    {
        jpegDestroy(state);
        delete state;
    }
};

// What libjpeg itself holds at its peak: for a picture of several scans, a
// 16-bit coefficient for each pixel of each component (in whole blocks of
// whole sampling units); and rows of samples, counted generously for every
// component at full width, and a megabyte of tables and small buffers.
std::size_t libraryBytes(const jpeg_decompress_struct& info)
{
    std::size_t bytes = 1024 * 1024;
    const std::size_t width = info.image_width;
    bytes += width * static_cast<std::size_t>(info.max_v_samp_factor) * DCTSIZE * static_cast<std::size_t>(info.num_components) * 4;
    bytes += width * 4;
    if (jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&info))) {
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            auto whole = [](std::size_t blocks, int factor) { return (blocks + factor - 1) / factor * factor; };
            bytes += whole(component.width_in_blocks, component.h_samp_factor)
                * whole(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 * sizeof(JCOEF);
        }
    }
    return bytes;
}

struct RowContext {
    RowScaler* scaler;
    std::uint32_t* converted; // a row for CMYK's conversion
    unsigned width;
    bool cmyk;
};

void takeRow(void* context, const unsigned char* row)
{
    auto* rows = static_cast<RowContext*>(context);
    if (!rows->cmyk) {
        rows->scaler->addRow(reinterpret_cast<const std::uint32_t*>(row));
        return;
    }
    // Inverted CMYK, as Adobe's programs write it (and as every CMYK JPEG
    // is taken to be).
    for (unsigned x = 0; x < rows->width; ++x) {
        const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
        const std::uint32_t k = p[3];
        const std::uint32_t r = (p[0] * k + 127) / 255;
        const std::uint32_t g = (p[1] * k + 127) / 255;
        const std::uint32_t b = (p[2] * k + 127) / 255;
        rows->converted[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    rows->scaler->addRow(rows->converted);
}

// The orientation tag (0x0112) of IFD0 in an "Exif\0\0" APP1 body.
int orientationInExif(const unsigned char* data, std::size_t length)
{
    if (length < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const unsigned char* tiff = data + 6;
    const std::size_t size = length - 6;
    bool big;
    if (std::memcmp(tiff, "MM", 2) == 0)
        big = true;
    else if (std::memcmp(tiff, "II", 2) == 0)
        big = false;
    else
        return 1;
    const std::size_t ifd = storedNumber(tiff + 4, 4, big);
    if (ifd > size - 2)
        return 1;
    const std::size_t entries = storedNumber(tiff + ifd, 2, big);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + i * 12;
        if (at + 12 > size)
            break;
        if (storedNumber(tiff + at, 2, big) == 0x0112 && storedNumber(tiff + at + 2, 2, big) == 3) {
            const std::uint32_t value = storedNumber(tiff + at + 8, 2, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// What follows the first scan's header (read by libjpeg, up to `offset`):
// what the later scans cost, and where the coded data ends (the end of the
// picture, or of the file), from their headers alone: the entropy-coded
// data is only looked through for the next marker.
struct LaterScans {
    double seconds { 0 };
    std::uint64_t end { 0 };
};

LaterScans laterScans(const jpeg_decompress_struct& info, const PictureSource& source, std::uint64_t offset)
{
    SourceBytes bytes(source, offset);
    LaterScans later { 0, source.size() };
    for (;;) {
        // The next marker: 0xFF, not followed by a stuffed 0 or a restart.
        int b = bytes.byte();
        while (b >= 0 && b != 0xFF)
            b = bytes.byte();
        int marker = bytes.byte();
        while (marker == 0xFF)
            marker = bytes.byte();
        if (marker == JPEG_EOI)
            later.end = bytes.offset();
        if (marker < 0 || marker == JPEG_EOI)
            return later;
        if (marker == 0 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7) || marker == 0x01)
            continue;
        const int high = bytes.byte();
        const int low = bytes.byte();
        if (low < 0)
            return later;
        const int length = high << 8 | low;
        if (marker != 0xDA) {
            bytes.skip(static_cast<std::uint64_t>(std::max(0, length - 2)));
            continue;
        }
        const int count = bytes.byte();
        const jpeg_component_info* components[MAX_COMPS_IN_SCAN] = {};
        int found = 0;
        for (int i = 0; i < count && i < 255; ++i) {
            const int id = bytes.byte();
            bytes.byte(); // its tables
            for (int c = 0; c < info.num_components && found < MAX_COMPS_IN_SCAN; ++c) {
                if (info.comp_info[c].component_id == id) {
                    components[found++] = &info.comp_info[c];
                    break;
                }
            }
        }
        const int Ss = bytes.byte();
        const int Se = bytes.byte();
        bytes.byte(); // successive approximation
        later.seconds += scanSeconds(components, found, Ss, Se);
        if (later.seconds > Decoder::kMaxDecodeSeconds)
            return later;
    }
}

// The smallest eighth of width x height whose output still covers the kept
// size.
unsigned scaleFor(JDIMENSION width, JDIMENSION height, int outWidth, int outHeight)
{
    unsigned scaleNum = 1;
    auto scaled = [](JDIMENSION length, unsigned num) { return (static_cast<std::uint64_t>(length) * num + 7) / 8; };
    while (scaleNum < 8
           && (scaled(width, scaleNum) < static_cast<std::uint64_t>(outWidth) || scaled(height, scaleNum) < static_cast<std::uint64_t>(outHeight)))
        ++scaleNum;
    return scaleNum;
}

} // namespace

int JpegDecoder::exifOrientation(const PictureSource& jpeg)
{
    std::uint64_t at = 2; // past the start of image
    unsigned char header[4];
    std::vector<unsigned char> body;
    for (int markers = 0; markers < kMaxMarkersBeforeOrientation; ++markers) {
        if (jpeg.readAt(at, header, sizeof header) != sizeof header || header[0] != 0xFF)
            return 1;
        const unsigned char marker = header[1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a body
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the first scan, or the end
            return 1;
        const std::size_t segment = storedNumber(header + 2, 2, true);
        if (segment < 2)
            return 1;
        if (marker == 0xE1) {
            body.resize(segment - 2);
            if (jpeg.readAt(at + 4, body.data(), body.size()) != body.size())
                return 1;
            const int orientation = orientationInExif(body.data(), body.size());
            if (orientation != 1)
                return orientation;
        }
        at += 2 + segment;
    }
    return 1;
}

_cairo_surface* JpegDecoder::decode(PictureDecode& decode)
{
    PictureSource& source = decode.source();
    std::unique_ptr<JpegState, JpegStateDeleter> state(new JpegState {});
    source.seek(0);
    if (!jpegReadHeader(state.get(), &source)) {
        decode.fail(state->error.message);
        return nullptr;
    }
    jpeg_decompress_struct& info = state->info;
    // Decoded by libjpeg at many times the cost of Huffman's, and by no
    // browser: no camera or server writes it.
    if (info.arith_code) {
        decode.fail("the picture is coded arithmetically, which is not decoded here");
        return nullptr;
    }
    PictureDecode::Declared declared;
    declared.width = static_cast<int>(std::min<JDIMENSION>(info.image_width, 1u << 30));
    declared.height = static_cast<int>(std::min<JDIMENSION>(info.image_height, 1u << 30));
    declared.orientation = exifOrientation(source);
    declared.decoderBytes = libraryBytes(info);
    // What the decode costs: a picture of several scans goes over every
    // block in each scan (counted from the scans' headers, before any is
    // decoded), one of a single scan over each block once; and each byte of
    // coded data is a few symbols or bits decoded, most costly in a
    // progressive picture's scans.
    const std::uint64_t firstScanData = source.position() - state->source.pub.bytes_in_buffer;
    const bool severalScans = jpeg_has_multiple_scans(&info);
    double blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += static_cast<double>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    const LaterScans later = laterScans(info, source, firstScanData);
    const double scans = severalScans ? scanSeconds(info.cur_comp_info, info.comps_in_scan, info.Ss, info.Se) + later.seconds : blocks * kSecondsPerBlock;
    const double codedBytes = static_cast<double>(later.end - std::min(firstScanData, later.end));
    const double coded = codedBytes * (severalScans ? kSecondsPerScansByte : kSecondsPerByte);
    // Each block turned into samples at the scale decoded, and each pixel
    // made of them and shrunk.
    declared.seconds = [width = info.image_width, height = info.image_height, scans, coded, blocks](const PictureDecode& admitted) {
        const unsigned scale = scaleFor(width, height, admitted.outWidth(), admitted.outHeight());
        const double outWidth = std::ceil(static_cast<double>(width) * scale / 8);
        const double outHeight = std::ceil(static_cast<double>(height) * scale / 8);
        const RowScaler::Window window = admitted.windowIn(static_cast<int>(outWidth), static_cast<int>(outHeight));
        const double samples = blocks * DCTSIZE2 * scale * scale / 64;
        return scans + coded + samples * kSecondsPerSample + outWidth * outHeight * kSecondsPerOutputPixel
            + static_cast<double>(window.width) * window.height * kSecondsPerKeptPixel;
    };
    if (!decode.admit(declared))
        return nullptr;
    state->otherSeconds = decode.estimatedSeconds() - (severalScans ? scans : 0);
    state->countsScans = severalScans;

    const unsigned scaleNum = scaleFor(info.image_width, info.image_height, decode.outWidth(), decode.outHeight());
    if (!jpegStart(state.get(), scaleNum, static_cast<long>(decode.decoderBytes()))) {
        decode.fail(state->error.message);
        return nullptr;
    }
    const unsigned fullWidth = info.output_width;
    const unsigned height = info.output_height;
    if (info.output_components != 4 || fullWidth < static_cast<unsigned>(decode.outWidth()) || height < static_cast<unsigned>(decode.outHeight())) {
        decode.fail("the picture could not be decoded at its size");
        return nullptr;
    }
    // Only the columns of the window kept are made, from a whole block on,
    // and only its rows.
    RowScaler::Window window = decode.windowIn(static_cast<int>(fullWidth), static_cast<int>(height));
    JDIMENSION xoffset = static_cast<JDIMENSION>(window.x);
    JDIMENSION cropped = static_cast<JDIMENSION>(window.width);
    if (cropped < fullWidth && !jpegCrop(state.get(), &xoffset, &cropped)) {
        decode.fail(state->error.message);
        return nullptr;
    }
    const unsigned width = info.output_width;
    window.x -= static_cast<int>(std::min<JDIMENSION>(xoffset, static_cast<JDIMENSION>(window.x)));
    RowScaler scaler(static_cast<int>(width), static_cast<int>(height), std::min(decode.outWidth(), window.width), std::min(decode.outHeight(), window.height),
                     decode.orientation(), window);
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    for (int y = 0; y < window.y; ++y)
        scaler.skipRow();
    std::vector<std::uint32_t> row(width);
    std::vector<std::uint32_t> converted(info.out_color_space == JCS_CMYK ? width : 0);
    RowContext context { &scaler, converted.data(), width, info.out_color_space == JCS_CMYK };
    if (!jpegReadRows(state.get(), reinterpret_cast<unsigned char*>(row.data()), static_cast<JDIMENSION>(window.y),
                      static_cast<JDIMENSION>(window.y + window.height), takeRow, &context)) {
        decode.fail(state->error.message);
        return nullptr;
    }
    _cairo_surface* surface = scaler.take();
    if (!surface)
        decode.fail("the picture ended before its last row");
    return surface;
}

} // namespace pictures
