#pragma once

namespace ui {

// The interface's orientation, numbered as the phone numbers it
// (landscape right is 3: home button on the right).
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// Bits of the orientations a controller supports.
namespace InterfaceOrientationMask {
inline constexpr unsigned Portrait = 1u << 1;
inline constexpr unsigned PortraitUpsideDown = 1u << 2;
inline constexpr unsigned LandscapeRight = 1u << 3;
inline constexpr unsigned LandscapeLeft = 1u << 4;
inline constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
inline constexpr unsigned All = Portrait | PortraitUpsideDown | Landscape;
inline constexpr unsigned AllButUpsideDown = Portrait | Landscape;
} // namespace InterfaceOrientationMask

constexpr unsigned maskOf(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Unknown ? 0u : 1u << static_cast<unsigned>(orientation);
}

constexpr bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

} // namespace ui
