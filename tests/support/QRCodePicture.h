#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A real QR code made with libqrencode, drawn as an 8-bit grey picture:
// black modules of `moduleSize` pixels on white, with a quiet zone of four
// modules around it.
//
//   auto picture = test::QRCodePicture::make("SKARVO-STB:86001003");
//   picture.writePng(folder + "/box.png"); // a picture for a camera frame folder
struct QRCodePicture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> luma; // width x height, row after row

    // Empty (width 0) when the text cannot be encoded.
    static QRCodePicture make(const std::string& text, int moduleSize = 4);

    // The same picture placed at (x, y) on a white canvas of the given size.
    QRCodePicture placedOn(int canvasWidth, int canvasHeight, int x, int y) const;
    // Writes it as an RGB PNG file; false on failure.
    bool writePng(const std::string& path) const;
};

} // namespace test
