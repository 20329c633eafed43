#pragma once

#include "platform/ui/Geometry.h"

#include <optional>

// A bitmap size in whole pixels.
struct ImagePixelSize {
    int width { 0 };
    int height { 0 };
};

// Larger targets are refused rather than allocated: nothing on a phone
// screen needs a bitmap this big, and a bad size must not eat the memory.
inline constexpr double kMaxImageSide = 8192;

// `size` rounded to whole pixels (at least 1 x 1); none when a side is not a
// positive number or exceeds kMaxImageSide.
std::optional<ImagePixelSize> wholePixelSize(ui::Size size);
