#pragma once

#include <memory>

namespace services {

class CameraFrameSource;

// Which camera the scanners read. In order: a source the program installed
// (tests, demos); the folder of pictures named by SKARVO_CAMERA_FRAMES; the
// device SKARVO_CAMERA names, or else the first video capture device
// (SKARVO_CAMERA=none: no device). Nothing of these is "no camera".
class Camera {
public:
    Camera() = delete;

    // A new source each call (one per scanner; an installed source is
    // shared), or null for no camera.
    static std::shared_ptr<CameraFrameSource> defaultSource();
    // Installs the source defaultSource answers (null goes back to the
    // settings and devices).
    static void setInstalledSource(std::shared_ptr<CameraFrameSource> source);
};

} // namespace services
