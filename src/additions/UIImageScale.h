#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {
class Image;
}

// The whole image stretched to exactly `size` (whole pixels, rounded, at
// least 1 x 1) as a new image at scale 1, whatever the source's scale. Null
// for a null image, a size without area (zero, negative, not a number) or a
// side above 8192 pixels.
std::shared_ptr<ui::Image> scaleToSize(const std::shared_ptr<ui::Image>& image, ui::Size size);

// The pixels inside `rect` (bitmap pixels, not points; clamped to the
// bitmap, edges rounded outwards) as a new image at scale 1. Null for a null
// image or when the rectangle misses the bitmap.
std::shared_ptr<ui::Image> cutToRect(const std::shared_ptr<ui::Image>& image, ui::Rect rect);
