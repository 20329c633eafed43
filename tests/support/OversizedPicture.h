#pragma once

#include <string>

namespace test {

// Pictures whose headers declare many pixels in few bytes, made by the test
// itself, for what a decoder does with the size a picture claims.

// A PNG of black pixels at one bit each, its rows deflated: 50,000 x 50,000
// pixels take about 300 KB.
std::string declaredPng(int width, int height);

// A real PNG of 8-bit RGB, a smooth gradient that deflates well (5,792 x
// 5,792 takes about 1 MB), made row by row; `shade` (0-255) makes each one
// different.
std::string gradientPng(int width, int height, int shade);

// A baseline JPEG of one flat grey, coded by hand at two bits for each 8 x 8
// block: a phone's 200-megapixel photo takes about 800 KB.
std::string flatGreyJpeg(int width, int height);

// A progressive JPEG whose frame header declares width x height pixels in
// three full-resolution components and whose one scan (the first DC pass)
// holds a few hundred bytes: 13,000 x 13,000 takes about 520 bytes. A
// decoder that reads it keeps a coefficient for every pixel of the frame.
std::string lyingProgressiveJpeg(int width, int height);

} // namespace test
