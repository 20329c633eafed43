/*
 * Chooses the frame source for scanners. An installed source comes first; otherwise the source is
 * built from the configuration, or from the first device V4L2FrameSource::findDevice reports. If
 * none of these applies, there is no camera.
 */
#include "platform/services/camera/Camera.h"

#include "platform/core/Config.h"
#include "platform/core/SharedSlot.h"
#include "platform/services/camera/ImageFolderFrameSource.h"
#include "platform/services/camera/V4L2FrameSource.h"

namespace services {

namespace {

// The source tests and demos install; none by default.
core::SharedSlot<CameraFrameSource>& installedSource()
{
    // The slot is never deleted, so it outlives static destruction.
    static auto* slot = new core::SharedSlot<CameraFrameSource>();
    return *slot;
}

} // namespace

std::shared_ptr<CameraFrameSource> Camera::defaultSource()
{
    if (auto installed = installedSource().get())
        return installed;
    const core::Config& config = core::Config::current();
    // A frames folder wins over any camera setting; "none" turns off only the device choices
    // below.
    if (!config.cameraFrames.empty())
        return std::make_shared<ImageFolderFrameSource>(config.cameraFrames);
    if (config.camera == "none")
        return nullptr;
    if (!config.camera.empty())
        return std::make_shared<V4L2FrameSource>(config.camera);
    if (auto device = V4L2FrameSource::findDevice())
        return std::make_shared<V4L2FrameSource>(*device);
    return nullptr;
}

void Camera::setInstalledSource(std::shared_ptr<CameraFrameSource> source)
{
    installedSource().set(std::move(source));
}

} // namespace services
