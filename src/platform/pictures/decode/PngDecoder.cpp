#include "platform/pictures/decode/PngDecoder.h"

#include "platform/pictures/decode/DecodeMemory.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pictures {

namespace {

// ---------------------------------------------------------------------------
// libpng reports an error by calling its error function, which must not
// return: it longjmps back to the function that called the library.
// Everything below down to the next line of dashes is C-style on purpose: the
// state lives in one plain struct, and each function that calls libpng sets
// its own jump point and returns false when the jump comes, so no C++ frame
// with a destructor is ever jumped over.

struct PngState {
    png_structp png;
    png_infop info;
    PictureSource* source;
    char message[160];
};

// Called with each row as it comes; never throws, never calls libpng.
using PngRowSink = void (*)(void* context, const unsigned char* row);

void pngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (a damaged chunk that is not needed) are not errors.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t length)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (state->source->read(out, length) != length)
        png_error(png, "the picture ends before its last row");
}

png_voidp pngAllocate(png_structp, png_alloc_size_t bytes)
{
    return DecodeMemory::allocate(bytes);
}

void pngRelease(png_structp, png_voidp block)
{
    DecodeMemory::release(block);
}

bool pngCreate(PngState* state)
{
    state->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, state, pngError, pngWarning, nullptr, pngAllocate, pngRelease);
    if (!state->png)
        return false;
    state->info = png_create_info_struct(state->png);
    return state->info != nullptr;
}

bool pngReadHeader(PngState* state)
{
    if (setjmp(png_jmpbuf(state->png)))
        return false;
    png_structp png = state->png;
    png_set_read_fn(png, state, pngRead);
    // Every chunk but the header, palette, transparency and rows is
    // skipped unread: text and ICC profiles are never inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, PngDecoder::kMaxSide, PngDecoder::kMaxSide);
    png_set_chunk_malloc_max(png, PngDecoder::kMaxChunkBytes);
    png_set_chunk_cache_max(png, 1); // none is kept
    png_read_info(png, state->info);
    return true;
}

// To 8-bit RGBA with straight alpha, whatever the picture stores. An
// interlaced picture's rows come as its passes store them, each pass's rows
// only as wide as the pass.
bool pngStart(PngState* state)
{
    if (setjmp(png_jmpbuf(state->png)))
        return false;
    png_structp png = state->png;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, state->info);
    if (png_get_rowbytes(png, state->info) != static_cast<size_t>(png_get_image_width(png, state->info)) * 4)
        png_error(png, "the picture's rows are not of 8-bit RGBA");
    return true;
}

// Row by row, each handed to `sink` as it is decoded.
bool pngReadRows(PngState* state, unsigned char* row, png_uint_32 height, PngRowSink sink, void* context)
{
    if (setjmp(png_jmpbuf(state->png)))
        return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(state->png, row, nullptr);
        sink(context, row);
    }
    return true;
}

// Every pass's pixels into their places in the whole picture of width x
// height (`stride` bytes a row), each pass's rows read into `row` first: each
// pixel is decoded and placed once (libpng's own handling would widen every
// row of every pass to the whole width).
bool pngReadPasses(PngState* state, unsigned char* picture, std::size_t stride, png_uint_32 width, png_uint_32 height, unsigned char* row)
{
    if (setjmp(png_jmpbuf(state->png)))
        return false;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass);
        const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
        // libpng passes over an empty pass itself.
        if (columns == 0 || rows == 0)
            continue;
        for (png_uint_32 y = 0; y < rows; ++y) {
            png_read_row(state->png, row, nullptr);
            unsigned char* out = picture + PNG_ROW_FROM_PASS_ROW(y, pass) * stride;
            for (png_uint_32 x = 0; x < columns; ++x)
                std::memcpy(out + PNG_COL_FROM_PASS_COL(x, pass) * 4, row + x * 4, 4);
        }
    }
    return true;
}

void pngDestroy(PngState* state)
{
    if (state->png)
        png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
    state->png = nullptr;
    state->info = nullptr;
}

// ---------------------------------------------------------------------------

struct PngStateDeleter {
    void operator()(PngState* state) const
    {
        pngDestroy(state);
        delete state;
    }
};

void takePngRow(void* context, const unsigned char* row)
{
    static_cast<RowScaler*>(context)->addStraightRow(row, 4);
}

} // namespace

_cairo_surface* PngDecoder::decode(PictureDecode& decode)
{
    PictureSource& source = decode.source();
    source.seek(0);
    std::unique_ptr<PngState, PngStateDeleter> state(new PngState {});
    state->source = &source;
    if (!pngCreate(state.get())) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    if (!pngReadHeader(state.get())) {
        decode.fail(state->message);
        return nullptr;
    }
    png_structp png = state->png;
    png_infop info = state->info;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const double pixels = static_cast<double>(width) * height;

    PictureDecode::Declared declared;
    declared.width = static_cast<int>(width);
    declared.height = static_cast<int>(height);
    declared.orientation = 1;
    // What the rows inflate to, as stored, with a filter byte each (as
    // many again for an interlaced picture's passes, at most).
    const double storedBytes = (static_cast<double>(png_get_rowbytes(png, info)) + 1) * height + (interlaced ? 7.0 * height : 0);
    const double fileBytes = static_cast<double>(source.size());
    declared.seconds = [storedBytes, pixels, interlaced, fileBytes, width, height](const PictureDecode& admitted) {
        const RowScaler::Window window = admitted.windowIn(static_cast<int>(width), static_cast<int>(height));
        return storedBytes * kSecondsPerStoredByte + pixels * (kSecondsPerPixel + (interlaced ? kSecondsPerInterlacedPixel : 0))
            + static_cast<double>(window.width) * window.height * kSecondsPerKeptPixel + fileBytes * kSecondsPerFileByte;
    };
    // libpng's two rows as stored and its row out, ours (or a pass's), and
    // its inflater.
    declared.decoderBytes = 2 * (png_get_rowbytes(png, info) + 64) + static_cast<std::size_t>(width) * 8 + 256 * 1024;
    declared.decodedWhole = interlaced;
    if (interlaced && pixels <= Decoder::kMaxWholeDecodePixels)
        declared.decoderBytes += static_cast<std::size_t>(pixels) * 4;
    if (!decode.admit(declared))
        return nullptr;

    if (!pngStart(state.get())) {
        decode.fail(state->message);
        return nullptr;
    }
    RowScaler scaler = decode.scalerFor(static_cast<int>(width), static_cast<int>(height));
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (!interlaced) {
        std::vector<unsigned char> row(stride);
        if (!pngReadRows(state.get(), row.data(), height, takePngRow, &scaler)) {
            decode.fail(state->message);
            return nullptr;
        }
    } else {
        const DecodeMemory::Block picture(stride * height);
        std::vector<unsigned char> row(stride);
        if (!picture.data()) {
            decode.fail("no memory for the picture");
            return nullptr;
        }
        if (!pngReadPasses(state.get(), picture.data(), stride, width, height, row.data())) {
            decode.fail(state->message);
            return nullptr;
        }
        for (png_uint_32 y = 0; y < height; ++y)
            scaler.addStraightRow(picture.data() + y * stride, 4);
    }
    _cairo_surface* surface = scaler.take();
    if (!surface)
        decode.fail("the picture ended before its last row");
    return surface;
}

} // namespace pictures
