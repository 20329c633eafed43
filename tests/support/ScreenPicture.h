#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A picture as a screen shows it: 0xRRGGBB a pixel, rows top to bottom.
struct ScreenPicture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return pixels.empty(); }

    // A PNG file (a snapshot), its alpha dropped; empty when unreadable.
    static ScreenPicture fromPng(const std::string& path);
    // How many pixels differ from `other` by more than `tolerance` in a
    // channel (all of them when the sizes differ).
    long differingPixels(const ScreenPicture& other, int tolerance = 3) const;
};

} // namespace test
