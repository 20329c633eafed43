/*
 * Reads the current configuration's screen width, height and scale, and derives the pixel size by
 * multiplying the bounds by the scale and rounding each side.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Config.h"

#include <cmath>

namespace ui {

Rect Screen::mainBounds()
{
    const auto& config = core::Config::current();
    return { 0, 0, config.screenWidth, config.screenHeight };
}

double Screen::mainScale()
{
    const double scale = core::Config::current().screenScale;
    // A zero or negative configured scale falls back to 1, so the pixel size equals the point
    // size.
    return scale > 0 ? scale : 1;
}

Size Screen::mainPixelSize()
{
    const Rect bounds = mainBounds();
    const double scale = mainScale();
    return { std::round(bounds.width() * scale), std::round(bounds.height() * scale) };
}

} // namespace ui
