#pragma once

#include <cstdint>

namespace pictures {

// The unsigned number of `length` bytes (1 to 4) at `at`, as a picture's
// header stores it: most significant byte first when `bigEndian` (JPEG,
// Motorola TIFF), else least (Intel TIFF, BMP, GIF).
inline std::uint32_t storedNumber(const unsigned char* at, int length, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= static_cast<std::uint32_t>(at[bigEndian ? i : length - 1 - i]) << (8 * (length - 1 - i));
    return value;
}

} // namespace pictures
