#include "support/OversizedPicture.h"

#include <zlib.h>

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

} // namespace

std::string declaredPng(int width, int height)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, no filter, not interlaced
    pngChunk(png, "IHDR", header);

    // Each row: the filter byte and the pixels, all zero.
    const std::string row(1 + (static_cast<std::size_t>(width) + 7) / 8, '\0');
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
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
