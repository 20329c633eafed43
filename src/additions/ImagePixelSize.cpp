#include "additions/ImagePixelSize.h"

#include <algorithm>
#include <cmath>

std::optional<ImagePixelSize> wholePixelSize(ui::Size size)
{
    // Written so that NaN fails both tests.
    if (!(size.width > 0 && size.width <= kMaxImageSide))
        return std::nullopt;
    if (!(size.height > 0 && size.height <= kMaxImageSide))
        return std::nullopt;
    return ImagePixelSize { std::max(1, static_cast<int>(std::lround(size.width))),
                            std::max(1, static_cast<int>(std::lround(size.height))) };
}
