#include "platform/pictures/decode/GifDecoder.h"

#include "platform/pictures/decode/DecodeMemory.h"
#include "platform/pictures/decode/PictureDecode.h"
#include "platform/pictures/decode/PictureSource.h"
#include "platform/pictures/decode/RowScaler.h"
#include "platform/pictures/decode/SourceBytes.h"
#include "platform/pictures/decode/StoredNumber.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

namespace {

// The most codes a GIF's table holds.
constexpr int kMaxCodes = 4096;

using Palette = std::array<std::uint32_t, 256>;

// The first frame, as its blocks declare it.
struct Frame {
    int screenWidth { 0 };
    int screenHeight { 0 };
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    bool interlaced { false };
    int minCodeSize { 0 };
    std::uint64_t codes { 0 }; // where its coded data starts
    std::uint64_t codedBytes { 0 };
    // Cairo's premultiplied ARGB32 for each index: the transparent one and
    // those past the table clear.
    Palette palette {};
};

// A colour table of `count` entries into `palette`; false at the end.
bool readColours(SourceBytes& bytes, int count, Palette& palette)
{
    for (int i = 0; i < count; ++i) {
        const int r = bytes.byte();
        const int g = bytes.byte();
        const int b = bytes.byte();
        if (b < 0)
            return false;
        palette[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
    }
    return true;
}

// Past a run of sub-blocks and its empty one: the bytes they held, or -1 at
// the end.
std::int64_t skipSubBlocks(SourceBytes& bytes)
{
    std::int64_t held = 0;
    for (;;) {
        const int length = bytes.byte();
        if (length <= 0)
            return length == 0 ? held : -1;
        bytes.skip(static_cast<std::uint64_t>(length));
        held += length;
    }
}

// The screen and the blocks up to the first frame's coded data, and that
// data's length; false with `why` when there is no whole frame.
bool readFirstFrame(const PictureSource& source, Frame& frame, std::string& why)
{
    unsigned char screen[13];
    if (source.readAt(0, screen, sizeof screen) != sizeof screen) {
        why = "the picture ends in its header";
        return false;
    }
    frame.screenWidth = static_cast<int>(storedNumber(screen + 6, 2, false));
    frame.screenHeight = static_cast<int>(storedNumber(screen + 8, 2, false));
    SourceBytes bytes(source, sizeof screen);
    Palette global {};
    const bool hasGlobal = screen[10] & 0x80;
    if (hasGlobal && !readColours(bytes, 2 << (screen[10] & 7), global)) {
        why = "the picture ends in its colours";
        return false;
    }
    int transparent = -1;
    for (;;) {
        const int introducer = bytes.byte();
        if (introducer == 0x21) { // an extension: its label, then sub-blocks
            const int label = bytes.byte();
            if (label == 0xF9) { // graphic control: the transparent colour
                const int length = bytes.byte();
                if (length < 0)
                    break;
                if (length >= 4) {
                    const int flags = bytes.byte();
                    bytes.skip(2); // the delay
                    const int index = bytes.byte();
                    transparent = (flags & 1) ? index : -1;
                    bytes.skip(static_cast<std::uint64_t>(length - 4));
                } else {
                    bytes.skip(static_cast<std::uint64_t>(length));
                }
                if (length == 0) // that was the end of its sub-blocks
                    continue;
            }
            if (label < 0 || skipSubBlocks(bytes) < 0)
                break;
            continue;
        }
        if (introducer != 0x2C)
            break;
        unsigned char descriptor[9];
        for (unsigned char& b : descriptor)
            b = static_cast<unsigned char>(std::max(bytes.byte(), 0));
        frame.left = static_cast<int>(storedNumber(descriptor, 2, false));
        frame.top = static_cast<int>(storedNumber(descriptor + 2, 2, false));
        frame.width = static_cast<int>(storedNumber(descriptor + 4, 2, false));
        frame.height = static_cast<int>(storedNumber(descriptor + 6, 2, false));
        frame.interlaced = descriptor[8] & 0x40;
        const bool hasLocal = descriptor[8] & 0x80;
        if (hasLocal && !readColours(bytes, 2 << (descriptor[8] & 7), frame.palette)) {
            why = "the picture ends in its colours";
            return false;
        }
        if (!hasLocal && !hasGlobal) {
            why = "the picture's first frame has no colours";
            return false;
        }
        if (!hasLocal)
            frame.palette = global;
        if (transparent >= 0)
            frame.palette[static_cast<std::size_t>(transparent)] = 0;
        frame.minCodeSize = bytes.byte();
        if (frame.minCodeSize < 1 || frame.minCodeSize > 8) {
            why = "the picture's first frame is not coded as a GIF's are";
            return false;
        }
        frame.codes = bytes.offset();
        const std::int64_t held = skipSubBlocks(bytes);
        // A frame cut short decodes as far as its codes go.
        frame.codedBytes = held >= 0 ? static_cast<std::uint64_t>(held) : source.size() - std::min(source.size(), frame.codes);
        if (frame.width <= 0 || frame.height <= 0) {
            why = "the picture's first frame has no pixels";
            return false;
        }
        return true;
    }
    why = "the picture has no whole frame";
    return false;
}

// The codes of a frame's data, least significant bit first, from its run of
// sub-blocks.
class CodeReader {
public:
    CodeReader(const PictureSource& source, std::uint64_t offset)
        : m_bytes(source, offset)
    {
    }

    // The next code of `size` bits, or -1 at the end of the data.
    int next(int size)
    {
        while (m_held < size) {
            if (m_blockLeft == 0) {
                const int length = m_bytes.byte();
                if (length <= 0)
                    return -1;
                m_blockLeft = length;
            }
            const int b = m_bytes.byte();
            if (b < 0)
                return -1;
            --m_blockLeft;
            m_bits |= static_cast<std::uint32_t>(b) << m_held;
            m_held += 8;
        }
        const int code = static_cast<int>(m_bits & ((1u << size) - 1));
        m_bits >>= size;
        m_held -= size;
        return code;
    }

private:
    SourceBytes m_bytes;
    int m_blockLeft { 0 };
    std::uint32_t m_bits { 0 };
    int m_held { 0 };
};

// Decodes a frame's codes into its rows of indexes, handing each row as it
// is complete to `rowDone(y, row)`: how many rows came.
template <typename RowDone>
int decodeRows(const PictureSource& source, const Frame& frame, RowDone rowDone)
{
    CodeReader reader(source, frame.codes);
    std::vector<std::uint16_t> prefix(kMaxCodes);
    std::vector<std::uint8_t> suffix(kMaxCodes);
    std::vector<std::uint8_t> stack(kMaxCodes + 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(frame.width));
    const int clear = 1 << frame.minCodeSize;
    const int end = clear + 1;
    int next = clear + 2;
    int size = frame.minCodeSize + 1;
    int previous = -1;
    int x = 0;
    int rows = 0;
    while (rows < frame.height) {
        const int code = reader.next(size);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            next = clear + 2;
            size = frame.minCodeSize + 1;
            previous = -1;
            continue;
        }
        // A code not yet in the table but the next one (a string, then its
        // own first index) ends the picture's data as damaged.
        if (code > next || (code == next && previous < 0))
            break;
        int top = 0;
        int walk = code == next ? previous : code;
        while (walk >= clear) {
            stack[static_cast<std::size_t>(top++)] = suffix[static_cast<std::size_t>(walk)];
            walk = prefix[static_cast<std::size_t>(walk)];
        }
        const auto first = static_cast<std::uint8_t>(walk);
        stack[static_cast<std::size_t>(top++)] = first;
        // Out from the stack: the string in order; the next code's string
        // ends with its own first index.
        for (int i = top - 1; i >= 0 || (i == -1 && code == next); --i) {
            row[static_cast<std::size_t>(x++)] = i >= 0 ? stack[static_cast<std::size_t>(i)] : first;
            if (x == frame.width) {
                rowDone(rows++, row.data());
                x = 0;
                if (rows == frame.height)
                    break;
            }
        }
        if (previous >= 0 && next < kMaxCodes) {
            prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
            suffix[static_cast<std::size_t>(next)] = first;
            ++next;
            if (next == 1 << size && size < 12)
                ++size;
        }
        previous = code;
    }
    return rows;
}

// The rows of a frame of `height` in the order an interlaced one stores them.
std::vector<int> interlacedRows(int height)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    const int starts[] { 0, 4, 2, 1 };
    const int steps[] { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    }
    return rows;
}

} // namespace

_cairo_surface* GifDecoder::decode(PictureDecode& decode)
{
    const PictureSource& source = decode.source();
    Frame frame;
    std::string why;
    if (!readFirstFrame(source, frame, why)) {
        decode.fail(why);
        return nullptr;
    }
    // A first frame that does not fit on the screen makes it larger.
    const int width = std::max(frame.screenWidth, frame.left + frame.width);
    const int height = std::max(frame.screenHeight, frame.top + frame.height);
    const double framePixels = static_cast<double>(frame.width) * frame.height;

    PictureDecode::Declared declared;
    declared.width = width;
    declared.height = height;
    declared.orientation = 1;
    declared.decodedWhole = frame.interlaced;
    // The code table, a row of indexes and one of pixels, and the whole
    // frame's indexes when its rows come in passes.
    declared.decoderBytes = 4 * kMaxCodes + static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(width) * 4 + PictureSource::kPiece;
    if (frame.interlaced)
        declared.decoderBytes += static_cast<std::size_t>(framePixels);
    const double codedBytes = static_cast<double>(frame.codedBytes);
    declared.seconds = [codedBytes, framePixels, width, height](const PictureDecode& admitted) {
        const RowScaler::Window window = admitted.windowIn(width, height);
        return codedBytes * kSecondsPerCodedByte + framePixels * kSecondsPerFramePixel
            + static_cast<double>(window.width) * window.height * kSecondsPerKeptPixel;
    };
    if (!decode.admit(declared))
        return nullptr;

    RowScaler scaler = decode.scalerFor(width, height);
    if (!scaler.isReady()) {
        decode.fail("no memory for the picture");
        return nullptr;
    }
    // The screen a row at a time: clear but where the frame's row lies.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width), 0);
    auto show = [&](const std::uint8_t* indexes) {
        if (!scaler.rowIsKept()) {
            scaler.skipRow();
            return;
        }
        if (!indexes) {
            scaler.addRow(pixels.data());
            return;
        }
        std::uint32_t* out = pixels.data() + frame.left;
        for (int x = 0; x < frame.width; ++x)
            out[x] = frame.palette[indexes[x]];
        scaler.addRow(pixels.data());
        std::fill(out, out + frame.width, 0u);
    };
    for (int y = 0; y < frame.top; ++y)
        show(nullptr);
    int rows = 0;
    if (!frame.interlaced) {
        rows = decodeRows(source, frame, [&](int, const std::uint8_t* row) { show(row); });
    } else {
        const DecodeMemory::Block indexes(static_cast<std::size_t>(framePixels));
        if (!indexes.data()) {
            decode.fail("no memory for the picture");
            return nullptr;
        }
        const std::vector<int> order = interlacedRows(frame.height);
        rows = decodeRows(source, frame, [&](int stored, const std::uint8_t* row) {
            std::copy(row, row + frame.width, indexes.data() + static_cast<std::ptrdiff_t>(order[static_cast<std::size_t>(stored)]) * frame.width);
        });
        for (int y = 0; rows == frame.height && y < frame.height; ++y)
            show(indexes.data() + static_cast<std::ptrdiff_t>(y) * frame.width);
    }
    if (rows < frame.height) {
        decode.fail("the picture ends before its last row");
        return nullptr;
    }
    for (int y = frame.top + frame.height; y < height; ++y)
        show(nullptr);
    _cairo_surface* surface = scaler.take();
    if (!surface)
        decode.fail("the picture ended before its last row");
    return surface;
}

} // namespace pictures
