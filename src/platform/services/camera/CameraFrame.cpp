/*
 * Converts raw camera pixels into CameraFrame's packed grey buffer, dropping each row's stride
 * padding. Both converters check their arguments with plausible and return a default, invalid
 * frame on failure.
 */
#include "platform/services/camera/CameraFrame.h"

#include <algorithm>

namespace services {

namespace {

bool plausible(const std::uint8_t* pixels, int width, int height, int rowStride, int bytesPerPixel)
{
    // A row of width pixels must fit in rowStride bytes. For example, width 640 with 4 bytes a
    // pixel needs a stride of at least 2560, and a zero or negative stride fails.
    return pixels && width > 0 && height > 0 && bytesPerPixel > 0 && width <= rowStride / bytesPerPixel;
}

} // namespace

bool CameraFrame::isValid() const
{
    // A default frame, which the converters return for bad input, fails this check.
    return width > 0 && height > 0
        && luma.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

CameraFrame CameraFrame::fromRGB(const std::uint8_t* pixels, int width, int height, int rowStride, int channels)
{
    if ((channels != 3 && channels != 4) || !plausible(pixels, width, height, rowStride, channels))
        return {};
    CameraFrame frame { width, height, {} };
    frame.luma.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        std::uint8_t* out = frame.luma.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Channels are read as R, G, B, and the fourth byte of RGBA is ignored. The weights
            // sum to 256, so white gives 255*256 >> 8 = 255.
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
            // ITU-R BT.601 weights in fixed point.
            out[x] = static_cast<std::uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
        }
    }
    return frame;
}

CameraFrame CameraFrame::fromLumaPlane(const std::uint8_t* plane, int width, int height, int rowStride)
{
    if (!plausible(plane, width, height, rowStride, 1))
        return {};
    CameraFrame frame { width, height, {} };
    frame.luma.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStride);
        std::copy(row, row + width, frame.luma.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return frame;
}

} // namespace services
