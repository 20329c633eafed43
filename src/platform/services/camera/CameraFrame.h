#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace services {

// One picture from a camera as the QR reader wants it: 8-bit grey (luma),
// row after row, `width` bytes a row.
struct CameraFrame {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> luma;

    // Width and height positive and the bytes all there.
    bool isValid() const;

    // The luma of packed 8-bit RGB or RGBA pixels (`channels` 3 or 4,
    // `rowStride` bytes a row); an invalid frame for impossible arguments.
    static CameraFrame fromRGB(const std::uint8_t* pixels, int width, int height, int rowStride, int channels);
    // The luma plane of a picture with `rowStride` bytes a row (a YUV
    // picture's Y plane, a grey picture).
    static CameraFrame fromLumaPlane(const std::uint8_t* plane, int width, int height, int rowStride);
};

} // namespace services
