/*
 * Writes GIF89a files byte by byte. encodeGif emits the header and a global colour table padded to
 * a power of two. For each frame it then writes a control extension, an image descriptor and the
 * frame's indexes compressed by LzwWriter, and it ends with the trailer. storedRows feeds an
 * interlaced frame to the coder in the four-pass order that decoders expect. plasmaGif fills a
 * 256-colour picture with waves and noise.
 */
#include "support/EncodedGif.h"

#include <algorithm>
#include <cstddef>

namespace test {

namespace {

// GIF stores every 16-bit field little-endian: 300 becomes 0x2C, then 0x01.
void putLittle16(std::string& out, int value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

// The rows of a frame of `height` in the order a GIF stores them.
std::vector<int> storedRows(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For a height of 10, the interlaced order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int starts[] { 0, 4, 2, 1 };
    const int steps[] { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    }
    return rows;
}

// GIF's LZW: the indexes as codes, least significant bit first, in
// sub-blocks of up to 255 bytes.
class LzwWriter {
public:
    LzwWriter(std::string& out, int minCodeSize)
        : m_out(out)
        , m_minCodeSize(minCodeSize)
        , m_clear(1 << minCodeSize)
    {
        m_out += static_cast<char>(minCodeSize);
        restart();
        put(m_clear);
    }

    void add(int index)
    {
        if (m_prefix < 0) {
            m_prefix = index;
            return;
        }
        // The key is the prefix's code shifted past the 8 bits of an index, so each pair of a code
        // below 4096 and an index below 256 has its own slot in the 4096 x 256 table.
        const std::size_t key = static_cast<std::size_t>(m_prefix) << 8 | static_cast<std::size_t>(index);
        if (m_table[key] != 0) {
            m_prefix = m_table[key];
            return;
        }
        // The extended string is new, so the prefix's code is sent, the string takes the next free
        // code, and the new index starts the next string.
        put(m_prefix);
        if (m_next < 4096) {
            m_table[key] = static_cast<std::uint16_t>(m_next++);
            m_used.push_back(key);
            // The decoder widens its codes once its table reaches the next
            // power of two, a code behind the encoder.
            if (m_next > (1 << m_codeSize) && m_codeSize < 12)
                ++m_codeSize;
        } else {
            // Once all 4096 codes are used, a clear code is sent and the table is emptied instead
            // of adding an entry.
            put(m_clear);
            restart();
        }
        m_prefix = index;
    }

    void finish()
    {
        if (m_prefix >= 0)
            put(m_prefix);
        put(m_clear + 1);
        if (m_held > 0)
            m_block += static_cast<char>(m_bits & 0xff);
        flushBlock();
        m_out += '\0';
    }

private:
    void restart()
    {
        // Only the slots listed in m_used are zeroed, so a restart costs the number of strings
        // added, not a pass over the million-entry table.
        for (std::size_t key : m_used)
            m_table[key] = 0;
        m_used.clear();
        // The raw indexes take the codes below m_clear, and end-of-information is m_clear + 1, so
        // new strings start at m_clear + 2. With minCodeSize 2, clear is 4, end is 5 and the first
        // string is 6.
        m_next = m_clear + 2;
        m_codeSize = m_minCodeSize + 1;
    }

    void put(int code)
    {
        // Codes are packed least significant bit first. Each new code is placed above the m_held
        // bits still waiting, and full bytes leave from the bottom.
        m_bits |= static_cast<std::uint32_t>(code) << m_held;
        m_held += m_codeSize;
        while (m_held >= 8) {
            m_block += static_cast<char>(m_bits & 0xff);
            m_bits >>= 8;
            m_held -= 8;
            // A sub-block holds at most 255 bytes, because its length is written in a single byte.
            if (m_block.size() == 255)
                flushBlock();
        }
    }

    void flushBlock()
    {
        if (m_block.empty())
            return;
        m_out += static_cast<char>(m_block.size());
        m_out += m_block;
        m_block.clear();
    }

    std::string& m_out;
    const int m_minCodeSize;
    const int m_clear;
    // The code of each string (the code of its prefix, then an index); 0
    // for none, as no string's code is 0.
    std::vector<std::uint16_t> m_table = std::vector<std::uint16_t>(4096 * 256, 0);
    std::vector<std::size_t> m_used;
    int m_next { 0 };
    int m_codeSize { 0 };
    int m_prefix { -1 };
    std::uint32_t m_bits { 0 };
    int m_held { 0 };
    std::string m_block;
};

} // namespace

std::string encodeGif(const GifPicture& picture)
{
    // tableBits is the smallest table size that holds all colours. For 5 colours it is 3, giving 8
    // entries, and the last 3 entries are written as black.
    int tableBits = 1;
    while ((1 << tableBits) < static_cast<int>(picture.colours.size()) && tableBits < 8)
        ++tableBits;
    std::string gif = "GIF89a";
    putLittle16(gif, picture.screenWidth);
    putLittle16(gif, picture.screenHeight);
    gif += static_cast<char>(0xf0 | (tableBits - 1)); // a global table
    gif += std::string(2, '\0');
    for (int i = 0; i < (1 << tableBits); ++i) {
        const std::uint32_t rgb = i < static_cast<int>(picture.colours.size()) ? picture.colours[static_cast<std::size_t>(i)] : 0;
        gif += static_cast<char>(rgb >> 16);
        gif += static_cast<char>(rgb >> 8);
        gif += static_cast<char>(rgb);
    }
    const std::vector<int> rows = storedRows(picture.height, picture.interlaced);
    for (int frame = 0; frame < picture.frames; ++frame) {
        // Its delay (0.1 s) and transparent colour.
        gif += std::string("\x21\xf9\x04", 3);
        gif += static_cast<char>(picture.transparentIndex >= 0 ? 1 : 0);
        gif += std::string("\x0a\x00", 2);
        gif += static_cast<char>(std::max(picture.transparentIndex, 0));
        gif += '\0';
        gif += '\x2c';
        putLittle16(gif, picture.left);
        putLittle16(gif, picture.top);
        putLittle16(gif, picture.width);
        putLittle16(gif, picture.height);
        gif += static_cast<char>(picture.interlaced ? 0x40 : 0);
        // GIF's LZW minimum code size is at least 2, even for a two-colour table.
        LzwWriter codes(gif, std::max(2, tableBits));
        for (int y : rows) {
            for (int x = 0; x < picture.width; ++x)
                codes.add(picture.indexAt ? picture.indexAt(x, y) : 0);
        }
        codes.finish();
    }
    gif += ';';
    return gif;
}

std::string plasmaGif(int width, int height, int seed)
{
    GifPicture picture;
    picture.screenWidth = picture.width = width;
    picture.screenHeight = picture.height = height;
    for (std::uint32_t i = 0; i < 256; ++i)
        picture.colours.push_back((i << 16) | (((i * 7) & 0xff) << 8) | (255 - i));
    picture.indexAt = [seed, width, height](int x, int y) {
        // Broad waves across the picture, and a few levels of noise.
        std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ static_cast<std::uint32_t>(seed) * 83492791u;
        hash ^= hash >> 13;
        hash *= 0x5bd1e995u;
        hash ^= hash >> 15;
        const int wave = (x * 256 / std::max(1, width) + y * 512 / std::max(1, height) + (x ^ y) / 64) & 255;
        return (wave + static_cast<int>(hash & 7)) & 255;
    };
    return encodeGif(picture);
}

} // namespace test
