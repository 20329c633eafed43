#include "platform/ui/JpegDecoder.h"

#include "platform/ui/PictureDecode.h"
#include "platform/ui/RowScaler.h"

#include <cairo.h>

// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace ui {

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

struct JpegState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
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

void jpegProgress(j_common_ptr common)
{
    if (!common->is_decompressor)
        return;
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > JpegDecoder::kMaxScans) {
        auto* error = reinterpret_cast<JpegErrorManager*>(common->err);
        std::snprintf(error->message, sizeof error->message, "the picture has more than %d scans", JpegDecoder::kMaxScans);
        std::longjmp(error->jump, 1);
    }
}

bool jpegReadHeader(JpegState* state, const unsigned char* bytes, std::size_t length)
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
    jpeg_mem_src(&state->info, bytes, static_cast<unsigned long>(length));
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

bool jpegReadRows(JpegState* state, unsigned char* row, JpegRowSink sink, void* context)
{
    if (setjmp(state->error.jump))
        return false;
    JSAMPROW rows[1] = { row };
    while (state->info.output_scanline < state->info.output_height) {
        if (jpeg_read_scanlines(&state->info, rows, 1) != 1)
            break;
        sink(context, row);
    }
    jpeg_finish_decompress(&state->info);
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

std::uint32_t readNumber(const unsigned char* at, int length, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= static_cast<std::uint32_t>(at[bigEndian ? i : length - 1 - i]) << (8 * (length - 1 - i));
    return value;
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
    const std::size_t ifd = readNumber(tiff + 4, 4, big);
    if (ifd > size - 2)
        return 1;
    const std::size_t entries = readNumber(tiff + ifd, 2, big);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + i * 12;
        if (at + 12 > size)
            break;
        if (readNumber(tiff + at, 2, big) == 0x0112 && readNumber(tiff + at + 2, 2, big) == 3) {
            const std::uint32_t value = readNumber(tiff + at + 8, 2, big);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

} // namespace

int JpegDecoder::exifOrientation(std::string_view jpeg)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    const std::size_t length = jpeg.size();
    std::size_t at = 2; // past the start of image
    while (at + 4 <= length) {
        if (bytes[at] != 0xFF)
            return 1;
        const unsigned char marker = bytes[at + 1];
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
        const std::size_t segment = readNumber(bytes + at + 2, 2, true);
        if (segment < 2 || at + 2 + segment > length)
            return 1;
        if (marker == 0xE1) {
            const int orientation = orientationInExif(bytes + at + 4, segment - 2);
            if (orientation != 1)
                return orientation;
        }
        at += 2 + segment;
    }
    return 1;
}

_cairo_surface* JpegDecoder::decode(PictureDecode& decode)
{
    const std::string_view bytes = decode.bytes();
    std::unique_ptr<JpegState, JpegStateDeleter> state(new JpegState {});
    if (!jpegReadHeader(state.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        decode.fail(state->error.message);
        return nullptr;
    }
    jpeg_decompress_struct& info = state->info;
    PictureDecode::Declared declared;
    declared.width = static_cast<int>(std::min<JDIMENSION>(info.image_width, 1u << 30));
    declared.height = static_cast<int>(std::min<JDIMENSION>(info.image_height, 1u << 30));
    declared.orientation = exifOrientation(bytes);
    declared.decoderBytes = libraryBytes(info);
    if (!decode.admit(declared))
        return nullptr;

    // The smallest eighth whose output still covers the kept size.
    unsigned scaleNum = 1;
    auto scaled = [](JDIMENSION length, unsigned num) { return (static_cast<std::uint64_t>(length) * num + 7) / 8; };
    while (scaleNum < 8
           && (scaled(info.image_width, scaleNum) < static_cast<std::uint64_t>(decode.outWidth())
               || scaled(info.image_height, scaleNum) < static_cast<std::uint64_t>(decode.outHeight())))
        ++scaleNum;
    if (!jpegStart(state.get(), scaleNum, static_cast<long>(decode.decoderBytes()))) {
        decode.fail(state->error.message);
        return nullptr;
    }
    const unsigned width = info.output_width;
    const unsigned height = info.output_height;
    if (info.output_components != 4 || width < static_cast<unsigned>(decode.outWidth()) || height < static_cast<unsigned>(decode.outHeight())) {
        decode.fail("the picture could not be decoded at its size");
        return nullptr;
    }
    RowScaler scaler(static_cast<int>(width), static_cast<int>(height), decode.outWidth(), decode.outHeight(), decode.orientation());
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    std::vector<std::uint32_t> row(width);
    std::vector<std::uint32_t> converted(info.out_color_space == JCS_CMYK ? width : 0);
    RowContext context { &scaler, converted.data(), width, info.out_color_space == JCS_CMYK };
    if (!jpegReadRows(state.get(), reinterpret_cast<unsigned char*>(row.data()), takeRow, &context)) {
        decode.fail(state->error.message);
        return nullptr;
    }
    _cairo_surface* surface = scaler.take();
    if (!surface)
        decode.fail("the picture ended before its last row");
    return surface;
}

} // namespace ui
