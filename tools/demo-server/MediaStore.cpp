/*
 * Makes every media file the demo serves, all in memory. The constructor writes a short WAV tone,
 * the video clip is encoded once on first request, and PNG landscapes are drawn from a hash of
 * their key. Drawn pictures are written row by row through zlib. image() gives the picture for a
 * kind and key: the fixed bytes set by setPictures() when there are any, else a picture at the
 * kind's size or the set square size, cached up to a limit. contentTypeOf() names a type from the
 * leading bytes.
 */
#include "MediaStore.h"

#include "ClipEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>
#include <zlib.h>

namespace {

// Once full, new pictures are still drawn and returned but no longer stored.
constexpr size_t maxCached = 256;

struct Size {
    const char* kind;
    int width;
    int height;
};

// Picture sizes by kind, at twice the points the screens draw them in.
constexpr Size sizes[] = {
    { "banner", 640, 360 }, { "poster", 192, 256 }, { "tile", 288, 162 }, { "icon", 200, 100 }, { "cate", 200, 200 },
};

// Big-endian, as PNG lengths and CRCs are written; putLE below is little-endian for the WAV
// header.
void put32(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A PNG chunk: length of the data, type, data, then a CRC over type and data but not the length.
void chunk(std::string& png, const char* type, const std::string& data)
{
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Per byte, XOR then multiply, so each key gets a stable 32-bit value that seeds the colours and
// shapes.
uint32_t hashOf(const std::string& key)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : key) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

struct PictureRgb {
    double r, g, b;
};

// A soft colour from a hue in [0, 1).
PictureRgb colourOf(double hue, double light)
{
    auto channel = [&](double offset) {
        // Hue 0 at light 1 gives channels 2, 0 and 0 before scaling, so (0.9, 0.35, 0.35): a soft
        // red. No channel goes below 0.35 * light.
        double v = std::fabs(std::fmod(hue * 6.0 + offset, 6.0) - 3.0) - 1.0;
        return std::clamp(v, 0.0, 1.0) * 0.55 * light + 0.35 * light;
    };
    return { channel(0.0), channel(4.0), channel(2.0) };
}

} // namespace

MediaStore::MediaStore()
{
    // Three seconds of a soft 440 Hz tone, 8 kHz mono 8-bit: about 24 KB.
    constexpr uint32_t rate = 8000;
    // 24000 one-byte samples, after a 44-byte header.
    constexpr uint32_t samples = rate * 3;
    std::string wav = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the samples.
    putLE(wav, 36 + samples, 4);
    wav += "WAVEfmt ";
    putLE(wav, 16, 4);
    putLE(wav, 1, 2); // PCM
    putLE(wav, 1, 2); // mono
    putLE(wav, rate, 4);
    // Byte rate equals the sample rate, and block align is 1, because each sample is one byte.
    putLE(wav, rate, 4);
    putLE(wav, 1, 2);
    putLE(wav, 8, 2);
    wav += "data";
    putLE(wav, samples, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / rate;
        // Rises over the first 0.1 s and falls over the last 0.1 s, so the tone starts and ends
        // without clicks.
        double fade = std::min({ 1.0, t * 10.0, (3.0 - t) * 10.0 });
        double v = std::sin(2.0 * std::numbers::pi * 440.0 * t) * 40.0 * fade;
        // 8-bit PCM is unsigned around 128, so amplitude 40 keeps the samples within 88..168.
        wav.push_back(static_cast<char>(static_cast<uint8_t>(128 + static_cast<int>(std::lround(v)))));
    }
    m_tone = std::move(wav);
}

const std::string& MediaStore::clip()
{
    // Concurrent first callers wait for one encoding; a failure leaves the clip empty and is not
    // retried.
    std::call_once(m_clipOnce, [this] {
        std::string error;
        m_clip = ClipEncoder::encode(ClipEncoder::Format {}, error);
        if (m_clip.empty())
            std::fprintf(stderr, "no video clip: %s\n", error.c_str());
    });
    return m_clip;
}

std::string MediaStore::picture(const std::string& key, int width, int height)
{
    // Separate bit fields of the hash choose the two sky colours and the sun's position and
    // radius.
    uint32_t h = hashOf(key);
    PictureRgb top = colourOf((h & 0xFF) / 256.0, 1.0);
    PictureRgb bottom = colourOf(((h >> 8) & 0xFF) / 256.0, 0.7);
    double sunX = 0.2 + ((h >> 16) & 0x3F) / 64.0 * 0.6;
    double sunY = 0.2 + ((h >> 22) & 0x1F) / 32.0 * 0.3;
    double sunR = 0.12 + ((h >> 27) & 0x7) / 8.0 * 0.1;

    // Row by row into the compressor: a large picture never lies in memory
    // uncompressed.
    z_stream zip {};
    if (deflateInit(&zip, 6) != Z_OK)
        return {};
    std::string packed;
    std::string row(1 + 3 * static_cast<size_t>(width), '\0'); // filter byte "none", then RGB
    auto pack = [&](int flush) {
        zip.next_in = reinterpret_cast<Bytef*>(row.data());
        // Z_FINISH passes no input, because the last row was already given with Z_NO_FLUSH.
        zip.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(row.size());
        int status = Z_OK;
        do {
            char out[65536];
            zip.next_out = reinterpret_cast<Bytef*>(out);
            zip.avail_out = sizeof out;
            status = deflate(&zip, flush);
            packed.append(out, sizeof out - zip.avail_out);
        } while (zip.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
        return status != Z_STREAM_ERROR;
    };
    // The hills across the lower third, one height a column.
    std::vector<double> hills(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        hills[static_cast<size_t>(x)] = 0.72 + 0.06 * std::sin(static_cast<double>(x) / width * 9.0 + (h & 0xF));
    bool packing = true;
    for (int y = 0; y < height && packing; ++y) {
        double fy = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            double fx = static_cast<double>(x) / width;
            PictureRgb c { top.r + (bottom.r - top.r) * fy, top.g + (bottom.g - top.g) * fy, top.b + (bottom.b - top.b) * fy };
            // Scaled by the aspect ratio, so the sun stays round on wide pictures.
            double dx = (fx - sunX) * width / height;
            double dy = fy - sunY;
            if (dx * dx + dy * dy < sunR * sunR)
                c = { 0.5 + c.r * 0.5, 0.5 + c.g * 0.5, 0.5 + c.b * 0.5 };
            if (fy > hills[static_cast<size_t>(x)])
                c = { c.r * 0.6, c.g * 0.6, c.b * 0.6 };
            char* rgb = row.data() + 1 + 3 * static_cast<size_t>(x);
            rgb[0] = static_cast<char>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            rgb[1] = static_cast<char>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            rgb[2] = static_cast<char>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
        }
        packing = pack(Z_NO_FLUSH);
    }
    packing = packing && pack(Z_FINISH);
    deflateEnd(&zip);
    if (!packing)
        return {};

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 2 (RGB), then default compression, filter and no interlace.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

void MediaStore::setPictures(int size, std::string bytes)
{
    m_pictureSize = size;
    m_pictureBytes = std::move(bytes);
}

std::string MediaStore::image(const std::string& kind, const std::string& key)
{
    const Size* size = nullptr;
    for (const Size& s : sizes) {
        if (kind == s.kind)
            size = &s;
    }
    if (!size)
        return {};
    // Fixed poster bytes are served whatever the key, but only for a known kind.
    if (!m_pictureBytes.empty())
        return m_pictureBytes;
    std::string cacheKey = kind + "/" + key;
    {
        std::lock_guard lock(m_mutex);
        // The cache is checked under the lock, but drawing happens outside it, so two requests may
        // draw the same key. emplace then keeps the first copy.
        if (auto it = m_cache.find(cacheKey); it != m_cache.end())
            return it->second;
    }
    // A set poster size makes every kind a square of that size.
    const int width = m_pictureSize > 0 ? m_pictureSize : size->width;
    const int height = m_pictureSize > 0 ? m_pictureSize : size->height;
    std::string png = picture(cacheKey, width, height);
    std::lock_guard lock(m_mutex);
    if (m_cache.size() < maxCached)
        m_cache.emplace(cacheKey, png);
    return png;
}

std::string MediaStore::contentTypeOf(const std::string& bytes)
{
    // Sniffed from the JPEG, PNG and GIF signatures; anything else is served as generic binary.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "image/jpeg";
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "image/png";
    if (bytes.size() >= 4 && bytes.compare(0, 4, "GIF8") == 0)
        return "image/gif";
    return "application/octet-stream";
}
