#pragma once

#include "platform/services/camera/CameraFrame.h"

#include <optional>
#include <string>

namespace services {

// Where a scanner's camera pictures come from: a video device, a folder of
// pictures, or frames a test pushes. start and stop come from the main
// thread; nextFrame from the reader's worker thread, also while another
// thread stops the source.
class CameraFrameSource {
public:
    virtual ~CameraFrameSource() = default;

    // Opens the camera. False when it cannot be used although it is there
    // (the user may not open the device, the folder went away).
    virtual bool start() = 0;
    // Closes it; nextFrame answers nothing afterwards. Harmless when stopped.
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    // The next picture, or nothing when none is ready yet (the caller asks
    // again later). Never blocks for long.
    virtual std::optional<CameraFrame> nextFrame() = 0;
    // For the log: "/dev/video0", "frames in /some/folder" ...
    virtual std::string description() const = 0;
};

} // namespace services
