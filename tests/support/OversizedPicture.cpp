/*
 * Builds small in-memory picture files (PNG, JPEG, TIFF, BMP, GIF) whose headers can declare many
 * pixels, scans, chunks or frames while the bytes stay few, so tests can feed them to
 * picture-decoding code. Low-level helpers write big- and little-endian integers, CRC-checked PNG
 * chunks and length-prefixed JPEG segments. deflated() pulls pieces from a callback and streams
 * them through zlib, so row callbacks may hand back one reused buffer. The PNG builders all end in
 * pngOfRows, the JPEG builders start from jpegStart and append scans of zero bits, and encodeTiff
 * writes its pieces first and its directory last, then patches the directory's offset into the
 * header.
 */
#include "support/OversizedPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test {

namespace {

// Appends `value` as four bytes, most significant first, as PNG lengths, sizes and CRCs require.
void putBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Appends a chunk: the length of `data` alone, the first four characters of `type`, the data, then
// a CRC-32 taken over type plus data.
void pngChunk(std::string& png, const char* type, const std::string& data)
{
    putBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    // Starting crc32 from 0 gives zlib's standard CRC; it must cover the type as well as the data
    // or a decoder rejects the chunk.
    putBig32(png, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Appends 0xFF, the marker, a big-endian length that counts its own two bytes but not the marker,
// then the data; 64 bytes of data give a length of 66, and data must stay under 65534 bytes for
// the length to fit.
void jpegSegment(std::string& jpeg, unsigned char marker, const std::string& data)
{
    const std::size_t length = data.size() + 2;
    jpeg += static_cast<char>(0xff);
    jpeg += static_cast<char>(marker);
    jpeg += static_cast<char>((length >> 8) & 0xff);
    jpeg += static_cast<char>(length & 0xff);
    jpeg += data;
}

// Appends the low `bytes` bytes of `value`, least significant first; 54 written in four bytes
// becomes 36 00 00 00.
void putLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Deflates what `pieceAt(i)` gives for i in [0, count) as one zlib stream,
// never holding more than one piece of what it inflates to.
template <typename PieceAt>
std::string deflated(int count, int level, int strategy, PieceAt pieceAt)
{
    z_stream stream {};
    // Window bits of 15 give a zlib-wrapped stream with header and Adler-32, the form PNG and TIFF
    // deflate data use.
    deflateInit2(&stream, level, Z_DEFLATED, 15, 9, strategy);
    std::string compressed;
    // Each deflate call writes at most this 64 KB buffer; its output is appended and the buffer
    // reused.
    char buffer[1 << 16];
    // Keeps calling deflate until the current piece is fully consumed, and on Z_FINISH until
    // Z_STREAM_END, so no input or trailing output is left behind.
    auto pump = [&](int flush) {
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            // Only the bytes deflate actually wrote: the buffer's size minus what it left free.
            compressed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_in > 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    for (int i = 0; i < count; ++i) {
        // The reference only has to live until the next call, because pump consumes the whole
        // piece first; the row lambdas rely on this to reuse one buffer.
        const std::string& piece = pieceAt(i);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        pump(Z_NO_FLUSH);
    }
    // With a count of zero this still yields a complete stream of no data.
    pump(Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

// The Adam7 passes' sizes of a width x height picture.
struct Pass {
    int width;
    int height;
};
// Each pass covers ceil((size - start) / step) columns and rows; passes with none are dropped, so
// a 1x1 picture yields only the first pass, 1x1.
std::vector<Pass> adam7(int width, int height)
{
    const int start[7][2] { { 0, 0 }, { 4, 0 }, { 0, 4 }, { 2, 0 }, { 0, 2 }, { 1, 0 }, { 0, 1 } };
    const int step[7][2] { { 8, 8 }, { 8, 8 }, { 4, 8 }, { 4, 4 }, { 2, 4 }, { 2, 2 }, { 1, 2 } };
    std::vector<Pass> passes;
    for (int p = 0; p < 7; ++p) {
        const int w = (width - start[p][0] + step[p][0] - 1) / step[p][0];
        const int h = (height - start[p][1] + step[p][1] - 1) / step[p][1];
        if (w > 0 && h > 0)
            passes.push_back({ w, h });
    }
    return passes;
}

// The start of a JPEG: a quantisation table of ones and a frame header
// (`marker`) of width x height pixels in `components` components (ids 1 to
// n, no subsampling, table 0); then DC and AC tables of one
// one-bit code each: "no change" and "end of block" (the DC one alone
// without `acTable`).
std::string jpegStart(unsigned char marker, int width, int height, int components, bool acTable = true)
{
    // Start-of-image marker.
    std::string jpeg = "\xff\xd8";
    // Quantisation table: precision 8 bits and id 0 in the first byte, then 64 entries of 1.
    jpegSegment(jpeg, 0xdb, std::string(1, '\0') + std::string(64, '\x01'));
    // Sample precision 8; height and width follow as 16-bit big-endian values, so sizes above
    // 65535 do not fit.
    std::string frame { '\x08' };
    frame += static_cast<char>((height >> 8) & 0xff);
    frame += static_cast<char>(height & 0xff);
    frame += static_cast<char>((width >> 8) & 0xff);
    frame += static_cast<char>(width & 0xff);
    frame += static_cast<char>(components);
    for (int id = 1; id <= components; ++id)
        frame += std::string { static_cast<char>(id), '\x11', '\0' };
    jpegSegment(jpeg, marker, frame);
    // Class 0 is DC and class 1 (0x10) is AC, both table id 0.
    for (char tableClass : { '\x00', '\x10' }) {
        if (tableClass == '\x00' || acTable)
            jpegSegment(jpeg, 0xc4, std::string(1, tableClass) + '\x01' + std::string(15, '\0') + '\0');
    }
    return jpeg;
}

// A PNG of the rows `rowAt(y)` gives (each with its filter byte first).
template <typename RowAt>
std::string pngOfRows(int width, int height, char bitDepth, char colourType, int strategy, RowAt rowAt, bool interlaced = false,
                      const std::string& beforeRows = {})
{
    // PNG signature.
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header += bitDepth;
    header += colourType;
    header += std::string("\x00\x00", 2); // deflate, no filter
    header += interlaced ? '\x01' : '\x00';
    pngChunk(png, "IHDR", header);
    // Chunks passed in (palette, text, profile) land between IHDR and IDAT, where a decoder must
    // meet them.
    png += beforeRows;
    // A single IDAT holds the whole stream; `height` is also the number of rows pulled from rowAt,
    // which callers with interlaced pictures make differ from the picture's height.
    pngChunk(png, "IDAT", deflated(height, Z_BEST_COMPRESSION, strategy, rowAt));
    pngChunk(png, "IEND", "");
    return png;
}

} // namespace

namespace {

// A PNG of zero samples, each row filtered by `filter`.
std::string zeroRowsPng(int width, int height, int bitDepth, int colourType, bool interlaced, char filter)
{
    // Samples a pixel by colour type: 3 for 2, 2 for 4, 4 for 6, else 1 (grey 0 and palette 3).
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Palette pictures need a PLTE chunk; one black entry is enough since every index is zero.
    const std::string palette = colourType == 3 ? [] {
        std::string chunk;
        pngChunk(chunk, "PLTE", std::string(3, '\0'));
        return chunk;
    }() : std::string();
    // Each row: the filter byte and the samples, all zero; an interlaced
    // picture's rows are its passes' rows, one pass after another, of at most
    // seven lengths.
    auto rowOf = [&](int pixels) {
        // One filter byte plus ceil(pixels x channels x bitDepth / 8) bytes; 10 RGB pixels at 8
        // bits take 1 + 30 = 31, 10 grey pixels at 1 bit take 1 + 2.
        std::string row(1 + (static_cast<std::size_t>(pixels) * static_cast<std::size_t>(channels * bitDepth) + 7) / 8, '\0');
        row[0] = filter;
        return row;
    };
    if (!interlaced) {
        const std::string row = rowOf(width);
        // Every row is the same zero row, which Z_RLE squeezes to a few bytes, so a large declared
        // picture stays small.
        return pngOfRows(width, height, static_cast<char>(bitDepth), static_cast<char>(colourType), Z_RLE,
                         [&](int) -> const std::string& { return row; }, false, palette);
    }
    std::vector<std::string> passRows;
    std::vector<int> firstRowOfPass;
    int rows = 0;
    for (const Pass& pass : adam7(width, height)) {
        passRows.push_back(rowOf(pass.width));
        firstRowOfPass.push_back(rows);
        rows += pass.height;
    }
    // Written with the summed pass rows as its height so that exactly that many rows are deflated;
    // the header is fixed below.
    std::string png = pngOfRows(width, rows, static_cast<char>(bitDepth), static_cast<char>(colourType), Z_RLE, [&](int y) -> const std::string& {
        // upper_bound finds the first pass starting after row y, and the pass before it holds y;
        // with starts {0, 2, 4} and y = 3 that gives pass 1.
        const auto pass = std::upper_bound(firstRowOfPass.begin(), firstRowOfPass.end(), y) - firstRowOfPass.begin() - 1;
        return passRows[static_cast<std::size_t>(pass)];
    }, true, palette);
    // The header's height is the picture's, not the count of rows.
    std::string header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(bitDepth);
    header += static_cast<char>(colourType);
    // Deflate, standard filtering, interlace method 1.
    header += std::string("\x00\x00\x01", 3);
    std::string fixed = "\x89PNG\r\n\x1a\n";
    pngChunk(fixed, "IHDR", header);
    // The rebuilt IHDR is the same length as the old one, so the signature and new IHDR replace
    // exactly the first 33 bytes.
    return fixed + png.substr(fixed.size());
}

} // namespace

// One-bit grey rows with filter 0, so only the declared size costs the decoder work.
std::string declaredPng(int width, int height, bool interlaced)
{
    return zeroRowsPng(width, height, 1, 0, interlaced, '\0');
}

std::string zeroPng(int width, int height, int bitDepth, int colourType, bool interlaced)
{
    // Filter type 4 on every row: a decoder must undo it row by row, though every sum stays zero.
    return zeroRowsPng(width, height, bitDepth, colourType, interlaced, '\x04');
}

// A 16x16 RGB picture carrying `count` copies of one chunk of `type`; zTXt and iTXt get a text
// keyword head and any other type the iCCP profile head.
std::string pngWithTextChunks(const std::string& type, int count, std::size_t inflatedBytes)
{
    // Zeros, deflated: 8 MB take about 8 KB. A profile starts with the
    // header of an RGB display's ICC profile of that length, so that a
    // decoder that reads profiles inflates it all.
    const std::string zeros(64 * 1024, '\0');
    // Whole 64 KB pieces only, rounding down: 8 MB gives 128 pieces, and less than 64 KB gives
    // none, leaving an empty stream.
    const int pieces = static_cast<int>(inflatedBytes / zeros.size());
    std::string first = zeros;
    if (type == "iCCP") {
        std::string header;
        // The profile header's first field is the profile's length, here pieces x 64 KB.
        putBig32(header, static_cast<std::uint32_t>(static_cast<std::size_t>(pieces) * zeros.size()));
        header += std::string(4, '\0') + std::string("\x02\x10\0\0", 4) + "mntrRGB XYZ " + std::string(12, '\0') + "acsp";
        // Written over the start of the first piece, so the inflated length does not change.
        first.replace(0, header.size(), header);
    }
    // Deflated once and shared by every chunk.
    const std::string text = deflated(pieces, Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY,
                                      [&](int i) -> const std::string& { return i == 0 ? first : zeros; });
    std::string head;
    if (type == "zTXt")
        head = std::string("Comment\0\0", 9); // keyword, deflate
    else if (type == "iTXt")
        head = std::string("Comment\0\1\0\0\0", 12); // keyword, compressed, deflate, no language, no translation
    else
        head = std::string("profile\0\0", 9); // iCCP: name, deflate
    std::string chunks;
    // Each copy inflates to the full length, so a decoder that inflates them all handles count x
    // pieces x 64 KB bytes.
    for (int i = 0; i < count; ++i)
        pngChunk(chunks, type.c_str(), head + text);
    // The picture's own rows: 1 + 48 zero bytes each, filter 0.
    const std::string row(1 + 16 * 3, '\0');
    return pngOfRows(16, 16, '\x08', '\x02', Z_DEFAULT_STRATEGY, [&](int) -> const std::string& { return row; }, false, chunks);
}

// An RGB gradient with a constant blue of `shade`, coded so that the deflated rows stay small at
// any size.
std::string gradientPng(int width, int height, int shade)
{
    // Red grows along each row, green down the picture. The first row is
    // stored as it is, each later one as its difference from the row above
    // (filter "up"): zeros but for green's small steps, which deflate well.
    std::string row(1 + static_cast<std::size_t>(width) * 3, '\0');
    // Row y's green is y x 255 / (height - 1); with height 5, row 2 is 127, and max(1, ...) keeps
    // a one-row picture from dividing by zero.
    auto green = [height](int y) { return static_cast<unsigned char>(y * 255 / std::max(1, height - 1)); };
    return pngOfRows(width, height, '\x08', '\x02', Z_DEFAULT_STRATEGY, [&](int y) -> const std::string& {
        for (int x = 0; x < width; ++x) {
            char* pixel = row.data() + 1 + static_cast<std::size_t>(x) * 3;
            if (y == 0) {
                // Red runs from 0 in the first column to 255 in the last.
                pixel[0] = static_cast<char>(x * 255 / std::max(1, width - 1));
                pixel[1] = static_cast<char>(green(0));
                pixel[2] = static_cast<char>(shade);
            } else {
                // With filter "up", red and blue equal the row above, so their differences are
                // zero.
                pixel[0] = pixel[2] = '\0';
                // The difference is taken modulo 256 by the cast to char, as the filter expects;
                // with height 5 the steps are 63, 64, 64, 64.
                pixel[1] = static_cast<char>(green(y) - green(y - 1));
            }
        }
        // The row buffer is rewritten on every call, which works because deflated asks for rows in
        // order of y.
        row[0] = y == 0 ? '\0' : '\x02';
        return row;
    });
}

// RGB rows of pseudo-random samples that take `levels` values; fewer levels deflate better.
std::string noisePng(int width, int height, int levels, int seed)
{
    std::string row(1 + static_cast<std::size_t>(width) * 3, '\0');
    // Xorshift state, shifted by 13, 17 and 5 below; the same seed always yields the same picture.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    return pngOfRows(width, height, '\x08', '\x02', Z_DEFAULT_STRATEGY, [&](int) -> const std::string& {
        for (std::size_t i = 1; i < row.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Samples fall in 0 to levels - 1, and levels below 1 count as 1, giving all zeros;
            // the filter byte at index 0 stays 0.
            row[i] = static_cast<char>(state % static_cast<std::uint32_t>(std::max(1, levels)));
        }
        return row;
    });
}

// A baseline one-component JPEG of one flat grey, two bits a block.
std::string flatGreyJpeg(int width, int height)
{
    std::string jpeg = jpegStart(0xc0, width, height, 1);
    // One scan over component 1 with tables 0, all 64 coefficients, no successive approximation.
    jpegSegment(jpeg, 0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6));
    // 8x8 blocks, rounded up: 20x10 pixels make 3 x 2 = 6 blocks.
    const std::size_t blocks = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>((height + 7) / 8);
    // Two zero bits a block, one DC "no change" and one AC "end of block": 6 blocks take 12 bits,
    // so 2 bytes.
    jpeg += std::string((blocks * 2 + 7) / 8, '\0');
    jpeg += "\xff\xd9";
    return jpeg;
}

std::string lyingProgressiveJpeg(int width, int height)
{
    // Only a DC scan follows, so no AC table is written.
    std::string jpeg = jpegStart(0xc2, width, height, 3, false); // progressive
    // The first DC pass of all three components: "no change" for the few
    // blocks its bytes reach.
    jpegSegment(jpeg, 0xda, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10));
    // 400 zero bytes give 3200 one-bit codes, about 1066 groups of three blocks, however many
    // blocks width and height declare.
    jpeg += std::string(400, '\0');
    jpeg += "\xff\xd9";
    return jpeg;
}

// A one-component progressive JPEG of `scans` scans, each of a bit a block.
std::string progressiveScansJpeg(int width, int height, int scans)
{
    std::string jpeg = jpegStart(0xc2, width, height, 1);
    const std::size_t blocks = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>((height + 7) / 8);
    const std::string data((blocks + 7) / 8, '\0'); // a bit for each block
    jpegSegment(jpeg, 0xda, std::string("\x01\x01\x00\x00\x00\x00", 6)); // the DC
    jpeg += data;
    jpegSegment(jpeg, 0xda, std::string("\x01\x01\x00\x01\x3f\x01", 6)); // the AC, all but the last bit
    jpeg += data;
    // The DC and first AC scans count towards `scans`; each further one is a refinement, and fewer
    // than 2 still gives two scans.
    for (int scan = 2; scan < scans; ++scan) {
        // The last bit again and again: each goes over every coefficient.
        jpegSegment(jpeg, 0xda, std::string("\x01\x01\x00\x01\x3f\x10", 6));
        jpeg += data;
    }
    jpeg += "\xff\xd9";
    return jpeg;
}

std::string progressiveBandsJpeg(int width, int height, int scans)
{
    // The AC table written below stands in for jpegStart's.
    std::string jpeg = jpegStart(0xc2, width, height, 1, false);
    // The AC table: the runs of empty blocks EOB0 to EOB14 (symbols 0x00 to
    // 0xE0), each a code of four bits, 0000 to 1110.
    std::string runs { '\x10' };
    // AC class, table 0, then the counts for code lengths 1 to 16: fifteen codes of four bits.
    runs += std::string(3, '\0') + '\x0f' + std::string(12, '\0');
    for (int r = 0; r <= 14; ++r)
        runs += static_cast<char>(r << 4);
    jpegSegment(jpeg, 0xc4, runs);
    const std::size_t blocks = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>((height + 7) / 8);
    // Entropy-coded bits, a 0xFF byte followed by a stuffed zero, the last
    // byte padded with ones.
    struct Bits {
        std::string out;
        std::uint32_t held { 0 };
        int count { 0 };
        // Appends the low `length` bits of value, most significant first; each full byte is
        // emitted, with a zero after 0xFF so it is not read as a marker.
        void put(std::uint32_t value, int length)
        {
            for (int i = length - 1; i >= 0; --i) {
                held = held << 1 | ((value >> i) & 1);
                if (++count == 8) {
                    out += static_cast<char>(held);
                    if (held == 0xff)
                        out += '\0';
                    held = 0;
                    count = 0;
                }
            }
        }
        // Pads with ones, since the low bits of 0xFF are all ones, and moves the bytes out.
        std::string end()
        {
            if (count > 0)
                put(0xff, 8 - count);
            return std::move(out);
        }
    };
    // A scan of the one component over coefficients Ss to Se at successive-approximation bits Ah
    // and Al.
    auto scan = [&](int Ss, int Se, int Ah, int Al) {
        jpegSegment(jpeg, 0xda, std::string { '\x01', '\x01', '\x00', static_cast<char>(Ss), static_cast<char>(Se), static_cast<char>(Ah << 4 | Al) });
        Bits bits;
        // DC: a one-bit "no change" code for every block.
        if (Ss == 0) {
            for (std::size_t b = 0; b < blocks; ++b)
                bits.put(0, 1); // "no change", a bit a block
        } else {
            // An AC band empty in every block is coded as runs of empty blocks: a four-bit code r
            // and then r bits of run - 2^r, so one code covers at most 32767 blocks.
            for (std::size_t left = blocks; left > 0;) {
                const std::size_t run = std::min<std::size_t>(left, 32767);
                int r = 0;
                // r is floor(log2 run): a run of 1000 gives r = 9 since 2 << 9 = 1024, and 488
                // follows in nine bits.
                while ((std::size_t { 2 } << r) <= run)
                    ++r;
                bits.put(static_cast<std::uint32_t>(r), 4);
                bits.put(static_cast<std::uint32_t>(run - (std::size_t { 1 } << r)), r);
                left -= run;
            }
        }
        jpeg += bits.end();
    };
    // Scans beyond 64 become refinements of the first coefficients: 70 scans refine coefficients 1
    // to 6, at most 63.
    const int refined = std::clamp(scans - 64, 0, 63);
    // The DC scan comes first, as progressive decoding requires.
    scan(0, 0, 0, 0);
    // One scan per AC coefficient, at most 63, and fewer when `scans` is below 64; coefficients to
    // be refined start with Al = 1.
    for (int k = 1; k < std::min(64, scans); ++k)
        scan(k, k, 0, k <= refined ? 1 : 0);
    // Second passes with Ah = 1 for the same coefficients.
    for (int k = 1; k <= refined; ++k)
        scan(k, k, 1, 0);
    jpeg += "\xff\xd9";
    return jpeg;
}

// Inserts empty APP1 segments right after the start marker until the picture reaches about `bytes`
// bytes.
std::string paddedJpeg(const std::string& jpeg, std::size_t bytes)
{
    std::string padded = jpeg.substr(0, 2);
    // 65533 bytes of data make jpegSegment's length field 65535, the largest it holds, so each
    // segment adds 65537 bytes.
    const std::string body = std::string("Exif\0\0", 6) + std::string(65533 - 6, '\0');
    // Stops once the padded prefix plus the given picture reach `bytes`; a picture already that
    // long gets no padding.
    while (padded.size() + jpeg.size() < bytes)
        jpegSegment(padded, 0xe1, body);
    // The given picture minus its own start marker, which the prefix already holds.
    return padded + jpeg.substr(2);
}

std::string encodeTiff(const TiffPicture& picture)
{
    // Tiles only when both tile sizes are positive; otherwise strips span the full width.
    const bool tiled = picture.tileWidth > 0 && picture.tileHeight > 0;
    // The picture's bit depth applies only to one-sample pictures; more samples are always 8 bits
    // each.
    const int bits = picture.samples == 1 ? picture.bits : 8;
    const int pieceWidth = tiled ? picture.tileWidth : picture.width;
    // rowsPerStrip below 1 counts as 1.
    const int pieceRows = tiled ? picture.tileHeight : std::max(1, picture.rowsPerStrip);
    const int across = tiled ? (picture.width + pieceWidth - 1) / pieceWidth : 1;
    // Rounded up: 100 rows in strips of 16 make 7 strips.
    const int down = (picture.height + pieceRows - 1) / pieceRows;
    // Bytes per piece row, rounded up: 10 one-bit pixels take 2.
    const std::size_t rowBytes = (static_cast<std::size_t>(pieceWidth) * static_cast<std::size_t>(picture.samples) * static_cast<std::size_t>(bits) + 7) / 8;
    // The piece's row `y` of the picture from column `x0` on (zeros past its edges).
    std::string row(rowBytes, '\0');
    // Rebuilds one shared row on each call, so the returned reference holds only until the next
    // call.
    auto rowAt = [&](int x0, int y) -> const std::string& {
        std::fill(row.begin(), row.end(), '\0');
        // Without colourAt, or below the picture's last row as in edge tiles, the row stays zero.
        if (!picture.colourAt || y >= picture.height)
            return row;
        for (int i = 0; i < pieceWidth && x0 + i < picture.width; ++i) {
            const std::uint32_t rgb = picture.colourAt(x0 + i, y);
            if (bits == 1) {
                // One bit a pixel, set when the green byte is at least 0x80, first pixel in the
                // top bit: pixel 10 sets 0x20 in byte 1.
                if (((rgb >> 8) & 0xff) >= 0x80)
                    row[static_cast<std::size_t>(i) / 8] = static_cast<char>(row[static_cast<std::size_t>(i) / 8] | (0x80 >> (i % 8)));
            } else if (bits == 16) {
                // Both bytes of the 16-bit sample take the green byte, so it reads as green x 257
                // in either byte order.
                row[static_cast<std::size_t>(i) * 2] = row[static_cast<std::size_t>(i) * 2 + 1] = static_cast<char>((rgb >> 8) & 0xff);
            } else {
                char* pixel = row.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(picture.samples);
                // Up to three samples take red, green and blue from bits 16, 8 and 0 of rgb; a
                // fourth stays zero.
                for (int c = 0; c < std::min(3, picture.samples); ++c)
                    pixel[c] = static_cast<char>((rgb >> (16 - 8 * c)) & 0xff);
            }
        }
        return row;
    };
    // A strip holds only the picture's rows; a tile its whole height.
    auto rowsOf = [&](int piece) { return tiled ? pieceRows : std::min(pieceRows, picture.height - piece * pieceRows); };
    std::vector<std::string> stored;
    // With onePiece only the first piece is stored, and every strip or tile below points at it.
    const int pieces = picture.onePiece ? 1 : across * down;
    for (int piece = 0; piece < pieces; ++piece) {
        const int x0 = piece % across * pieceWidth;
        const int y0 = piece / across * pieceRows;
        // withoutRows stores empty deflate streams.
        const int rows = picture.withoutRows ? 0 : rowsOf(piece / across);
        stored.push_back(deflated(rows, picture.onePiece ? Z_BEST_COMPRESSION : Z_BEST_SPEED, Z_DEFAULT_STRATEGY,
                                  [&](int y) -> const std::string& { return rowAt(x0, y0 + y); }));
    }
    // Little-endian: the header, the pieces, the arrays, then the directory.
    std::string tiff("II\x2a\x00\0\0\0\0", 8);
    std::vector<std::uint32_t> offsets;
    for (const auto& piece : stored) {
        offsets.push_back(static_cast<std::uint32_t>(tiff.size()));
        tiff += piece;
    }
    std::vector<std::uint32_t> counts;
    for (const auto& piece : stored)
        counts.push_back(static_cast<std::uint32_t>(piece.size()));
    const auto count = static_cast<std::size_t>(across) * static_cast<std::size_t>(down);
    // Repeats the first piece's offset and size for every piece left unstored.
    offsets.resize(count, offsets.front());
    counts.resize(count, counts.front());
    auto array = [&](const std::vector<std::uint32_t>& values, int bytes) {
        const auto at = static_cast<std::uint32_t>(tiff.size());
        for (std::uint32_t v : values)
            putLittle(tiff, v, bytes);
        return at;
    };
    const std::uint32_t offsetsAt = array(offsets, 4);
    const std::uint32_t countsAt = array(counts, 4);
    // Eight bits for each sample, as two-byte values; used when three or more samples do not fit
    // in the tag's own four bytes.
    const std::uint32_t bitsAt = array(std::vector<std::uint32_t>(static_cast<std::size_t>(picture.samples), 8), 2);
    // Samples beyond RGB or grey: 4 samples give 1 extra, and 2 samples give 1.
    const int extra = picture.samples - (picture.samples >= 3 ? 3 : 1);
    const std::uint32_t extraAt = array(std::vector<std::uint32_t>(static_cast<std::size_t>(std::max(extra, 0)), 0), 2);
    struct Tag {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;
    };
    const bool rgb = picture.samples >= 3;
    const auto pieceCount = static_cast<std::uint32_t>(count);
    // One sample: the depth itself; two: two shorts of 8 packed into the value; three or more: the
    // array's offset.
    const std::uint32_t bitsValue = picture.samples == 1 ? static_cast<std::uint32_t>(bits) : picture.samples == 2 ? 8u | (8u << 16) : bitsAt;
    // Tags ascend by number, and the pushes below keep that order.
    std::vector<Tag> tags {
        { 256, 4, 1, static_cast<std::uint32_t>(picture.width) },
        { 257, 4, 1, static_cast<std::uint32_t>(picture.height) },
        { 258, 3, static_cast<std::uint32_t>(picture.samples), bitsValue },
        { 259, 3, 1, 8 }, // deflate
        { 262, 3, 1, rgb ? 2u : 1u },
    };
    if (!tiled)
        tags.push_back({ 273, 4, pieceCount, pieceCount == 1 ? offsets[0] : offsetsAt });
    tags.push_back({ 274, 3, 1, static_cast<std::uint32_t>(picture.orientation) });
    tags.push_back({ 277, 3, 1, static_cast<std::uint32_t>(picture.samples) });
    if (!tiled) {
        tags.push_back({ 278, 4, 1, static_cast<std::uint32_t>(pieceRows) });
        tags.push_back({ 279, 4, pieceCount, pieceCount == 1 ? counts[0] : countsAt });
    }
    tags.push_back({ 284, 3, 1, 1 }); // contiguous
    if (tiled) {
        tags.push_back({ 322, 4, 1, static_cast<std::uint32_t>(pieceWidth) });
        tags.push_back({ 323, 4, 1, static_cast<std::uint32_t>(pieceRows) });
        tags.push_back({ 324, 4, pieceCount, pieceCount == 1 ? offsets[0] : offsetsAt });
        tags.push_back({ 325, 4, pieceCount, pieceCount == 1 ? counts[0] : countsAt });
    }
    if (extra > 0)
        tags.push_back({ 338, 3, static_cast<std::uint32_t>(extra), extra <= 2 ? 0u : extraAt });
    // The directory follows everything else; its offset is patched into the header below.
    const auto directory = static_cast<std::uint32_t>(tiff.size());
    putLittle(tiff, static_cast<std::uint32_t>(tags.size()), 2);
    for (const Tag& t : tags) {
        putLittle(tiff, t.tag, 2);
        putLittle(tiff, t.type, 2);
        putLittle(tiff, t.count, 4);
        putLittle(tiff, t.value, 4);
    }
    putLittle(tiff, 0, 4); // no next directory
    for (int i = 0; i < 4; ++i)
        tiff[4 + i] = static_cast<char>((directory >> (8 * i)) & 0xff);
    return tiff;
}

std::string bmpPicture(int width, int height, std::uint32_t rgb, std::size_t trailingBytes)
{
    // Rows are padded to whole four-byte units: 5 pixels take 15 bytes, stored in 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    // File size: the 54 bytes of headers, the rows, and the trailing bytes.
    putLittle(bmp, static_cast<std::uint32_t>(54 + rowBytes * static_cast<std::size_t>(height) + trailingBytes), 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, 54, 4); // the rows' offset
    putLittle(bmp, 40, 4);
    putLittle(bmp, static_cast<std::uint32_t>(width), 4);
    putLittle(bmp, static_cast<std::uint32_t>(height), 4);
    putLittle(bmp, 1, 2);  // planes
    putLittle(bmp, 24, 2); // bits a pixel
    putLittle(bmp, 0, 4);  // not compressed
    putLittle(bmp, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(height)), 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 0, 4); // colours
    putLittle(bmp, 0, 4);
    std::string row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
        // Each pixel is stored blue, green, red, lowest byte of rgb first.
        row[static_cast<std::size_t>(x) * 3] = static_cast<char>(rgb & 0xff);
        row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>((rgb >> 8) & 0xff);
        row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>((rgb >> 16) & 0xff);
    }
    for (int y = 0; y < height; ++y)
        bmp += row;
    // Zeros after the pixel data, counted in the file size above.
    bmp.append(trailingBytes, '\0');
    return bmp;
}

std::string rle8Bmp(int width, int height, int run)
{
    // The run's count is one byte, hence at most 255.
    run = std::clamp(run, 1, 255);
    std::string rows;
    int colour = 0;
    for (int y = 0; y < height; ++y) {
        // Pairs of count and colour; the last in a row may be shorter, so width 10 with run 4
        // gives 4, 4, 2, and the colour steps through 0 to 255 across the picture.
        for (int x = 0; x < width; x += run) {
            rows += static_cast<char>(std::min(run, width - x));
            rows += static_cast<char>(colour);
            colour = (colour + 1) & 0xff;
        }
        rows += std::string("\0\0", 2); // the end of a row
    }
    rows += std::string("\0\1", 2); // the end of the picture
    std::string bmp = "BM";
    // File header 14, info header 40, and 256 palette entries of four bytes: 1078.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    putLittle(bmp, static_cast<std::uint32_t>(offset + rows.size()), 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, offset, 4);
    putLittle(bmp, 40, 4);
    putLittle(bmp, static_cast<std::uint32_t>(width), 4);
    putLittle(bmp, static_cast<std::uint32_t>(height), 4);
    putLittle(bmp, 1, 2); // planes
    putLittle(bmp, 8, 2); // bits a pixel
    putLittle(bmp, 1, 4); // RLE8
    putLittle(bmp, static_cast<std::uint32_t>(rows.size()), 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 256, 4); // colours
    putLittle(bmp, 0, 4);
    for (std::uint32_t i = 0; i < 256; ++i)
        putLittle(bmp, i * 0x010101u, 4);
    return bmp + rows;
}

std::string gifPicture(int screenWidth, int screenHeight, int frameWidth, int frameHeight, int frames)
{
    std::string gif = "GIF89a";
    putLittle(gif, static_cast<std::uint32_t>(screenWidth), 2);
    putLittle(gif, static_cast<std::uint32_t>(screenHeight), 2);
    gif += std::string("\xf0\x00\x00", 3); // a global table of two colours
    gif += std::string("\xdc\x1e\x1e\x1e\x3c\xdc", 6);
    // Each frame: colour 0 everywhere, as codes of 3 bits (2 colours, the
    // clear and end codes) with a clear code every 2 pixels, so that the
    // code size never grows; coded only as far as the screen's pixels go.
    const std::size_t pixels = std::min(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight),
                                        static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight));
    std::string codes;
    std::uint32_t bits = 0;
    int held = 0;
    // Packs three-bit codes from the low bit up, as GIF LZW data is packed, emitting each full
    // byte.
    auto put = [&](std::uint32_t code) {
        bits |= code << held;
        held += 3;
        while (held >= 8) {
            codes += static_cast<char>(bits & 0xff);
            bits >>= 8;
            held -= 8;
        }
    };
    // A clear code before every second pixel resets the table before the code size would grow; 4
    // pixels give codes 4, 0, 0, 4, 0, 0, 5, 21 bits in 3 bytes.
    for (std::size_t i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            put(4); // clear
        put(0);
    }
    put(5); // end
    // The final partial byte.
    if (held > 0)
        codes += static_cast<char>(bits & 0xff);
    for (int f = 0; f < frames; ++f) {
        gif += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 0.1 s a frame
        gif += '\x2c';
        // The frame's left and top positions, both zero.
        putLittle(gif, 0, 4);
        putLittle(gif, static_cast<std::uint32_t>(frameWidth), 2);
        putLittle(gif, static_cast<std::uint32_t>(frameHeight), 2);
        // No local colour table and no interlacing.
        gif += '\0';
        gif += '\x02'; // the codes' least size
        // Sub-blocks of at most 255 bytes, each led by its length; the zero after them ends the
        // frame's data.
        for (std::size_t at = 0; at < codes.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
            gif += static_cast<char>(length);
            gif += codes.substr(at, length);
        }
        gif += '\0';
    }
    // GIF trailer.
    gif += ';';
    return gif;
}

} // namespace test
