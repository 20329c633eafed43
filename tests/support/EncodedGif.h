#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

// A real GIF, its rows coded as an encoder codes them (LZW, the code table
// cleared when full): a screen, its colours, and `frames` copies of one frame
// placed on it (interlaced when asked, with a transparent colour when
// `transparentIndex` is one).
struct GifPicture {
    int screenWidth { 0 };
    int screenHeight { 0 };
    // The frame, on the screen.
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    bool interlaced { false };
    std::vector<std::uint32_t> colours; // 0xRRGGBB, 2 to 256 of them
    int transparentIndex { -1 };
    std::function<int(int x, int y)> indexAt; // in the frame; colour 0 when none
    int frames { 1 };
};

std::string encodeGif(const GifPicture& picture);

// An ordinary GIF of width x height in 256 colours, as ImageMagick's
// `convert -size WxH plasma: -colors 256` makes: smooth colours with noise,
// which LZW hardly shrinks (2896 x 2896 takes about 5 MB). `seed` makes each
// one different.
std::string plasmaGif(int width, int height, int seed);

} // namespace test
