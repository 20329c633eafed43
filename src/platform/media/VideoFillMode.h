#pragma once

namespace media {

// How the picture fills the host view.
enum class VideoFillMode {
    Fit = 0,     // whole picture, aspect kept, black bars where it does not fill
    Stretch = 1, // the view filled, aspect not kept
    Crop = 2,    // the view filled, aspect kept, the overflow cut off
};

} // namespace media
