#pragma once

namespace ui {

// How a view's content (an image) fills its bounds.
enum class ContentMode {
    ScaleToFill,     // stretched to the bounds
    ScaleAspectFit,  // whole content visible, aspect kept, centred
    ScaleAspectFill, // bounds covered, aspect kept, centred (overflow shows unless clipped)
    Center,          // natural size, centred
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

} // namespace ui
