#include "support/OversizedPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace test {

namespace {

void putBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void pngChunk(std::string& png, const char* type, const std::string& data)
{
    putBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    putBig32(png, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

void jpegSegment(std::string& jpeg, unsigned char marker, const std::string& data)
{
    const std::size_t length = data.size() + 2;
    jpeg += static_cast<char>(0xff);
    jpeg += static_cast<char>(marker);
    jpeg += static_cast<char>((length >> 8) & 0xff);
    jpeg += static_cast<char>(length & 0xff);
    jpeg += data;
}

// A PNG of the rows `rowAt(y)` gives (each with its filter byte first).
template <typename RowAt>
std::string pngOfRows(int width, int height, char bitDepth, char colourType, int strategy, RowAt rowAt)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header += bitDepth;
    header += colourType;
    header += std::string("\x00\x00\x00", 3); // deflate, no filter, not interlaced
    pngChunk(png, "IHDR", header);

    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, strategy);
    std::string compressed;
    char buffer[1 << 16];
    auto pump = [&](int flush) {
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            compressed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_in > 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    for (int y = 0; y < height; ++y) {
        const std::string& row = rowAt(y);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&stream);
    pngChunk(png, "IDAT", compressed);
    pngChunk(png, "IEND", "");
    return png;
}

} // namespace

std::string declaredPng(int width, int height)
{
    // Each row: the filter byte and the pixels, all zero (1 bit, grey).
    const std::string row(1 + (static_cast<std::size_t>(width) + 7) / 8, '\0');
    return pngOfRows(width, height, '\x01', '\x00', Z_RLE, [&](int) -> const std::string& { return row; });
}

std::string gradientPng(int width, int height, int shade)
{
    // Red grows along each row, green down the picture. The first row is
    // stored as it is, each later one as its difference from the row above
    // (filter "up"): zeros but for green's small steps, which deflate well.
    std::string row(1 + static_cast<std::size_t>(width) * 3, '\0');
    auto green = [height](int y) { return static_cast<unsigned char>(y * 255 / std::max(1, height - 1)); };
    return pngOfRows(width, height, '\x08', '\x02', Z_DEFAULT_STRATEGY, [&](int y) -> const std::string& {
        for (int x = 0; x < width; ++x) {
            char* pixel = row.data() + 1 + static_cast<std::size_t>(x) * 3;
            if (y == 0) {
                pixel[0] = static_cast<char>(x * 255 / std::max(1, width - 1));
                pixel[1] = static_cast<char>(green(0));
                pixel[2] = static_cast<char>(shade);
            } else {
                pixel[0] = pixel[2] = '\0';
                pixel[1] = static_cast<char>(green(y) - green(y - 1));
            }
        }
        row[0] = y == 0 ? '\0' : '\x02';
        return row;
    });
}

std::string flatGreyJpeg(int width, int height)
{
    std::string jpeg = "\xff\xd8";
    jpegSegment(jpeg, 0xdb, std::string(1, '\0') + std::string(64, '\x01')); // one table of ones
    std::string frame { '\x08' };
    frame += static_cast<char>((height >> 8) & 0xff);
    frame += static_cast<char>(height & 0xff);
    frame += static_cast<char>((width >> 8) & 0xff);
    frame += static_cast<char>(width & 0xff);
    frame += std::string("\x01\x01\x11\x00", 4); // one component, no subsampling, table 0
    jpegSegment(jpeg, 0xc0, frame);
    // DC and AC tables of one one-bit code each: "no change" and "end of block".
    for (char tableClass : { '\x00', '\x10' })
        jpegSegment(jpeg, 0xc4, std::string(1, tableClass) + '\x01' + std::string(15, '\0') + '\0');
    jpegSegment(jpeg, 0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6));
    const std::size_t blocks = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>((height + 7) / 8);
    jpeg += std::string((blocks * 2 + 7) / 8, '\0');
    jpeg += "\xff\xd9";
    return jpeg;
}

std::string lyingProgressiveJpeg(int width, int height)
{
    std::string jpeg = "\xff\xd8";
    jpegSegment(jpeg, 0xdb, std::string(1, '\0') + std::string(64, '\x01'));
    std::string frame { '\x08' };
    frame += static_cast<char>((height >> 8) & 0xff);
    frame += static_cast<char>(height & 0xff);
    frame += static_cast<char>((width >> 8) & 0xff);
    frame += static_cast<char>(width & 0xff);
    frame += '\x03';
    for (char id : { '\x01', '\x02', '\x03' })
        frame += std::string { id, '\x11', '\0' }; // no subsampling, table 0
    jpegSegment(jpeg, 0xc2, frame); // progressive
    jpegSegment(jpeg, 0xc4, std::string(1, '\x00') + '\x01' + std::string(15, '\0') + '\0');
    // The first DC pass of all three components: "no change" for the few
    // blocks its bytes reach.
    jpegSegment(jpeg, 0xda, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10));
    jpeg += std::string(400, '\0');
    jpeg += "\xff\xd9";
    return jpeg;
}

} // namespace test
