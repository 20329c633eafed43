#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A real JPEG made with libjpeg from samples given row by row: 1 component
// (grey), 3 (RGB) or 4 (CMYK, stored inverted as Adobe's programs write it,
// so 255 is no ink). Progressive or baseline; an EXIF orientation other than
// 1 is written in an APP1 marker.
struct JpegPicture {
    int width { 0 };
    int height { 0 };
    int components { 3 };
    std::vector<std::uint8_t> samples;
    bool progressive { false };
    // Progressive with a scan for each AC coefficient of each component
    // (190 scans for RGB): legal, and as many passes over the frame.
    bool scanPerCoefficient { false };
    int orientation { 1 };
    int quality { 95 };
    // Arithmetic coding in place of Huffman's.
    bool arithmetic { false };
};

std::string encodeJpeg(const JpegPicture& picture);

// width x height RGB samples: the top-left quarter `corner`, the rest `rest`.
std::vector<std::uint8_t> cornerSamples(int width, int height, std::uint32_t corner, std::uint32_t rest);

} // namespace test
