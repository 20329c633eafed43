/*
 * Picks the camera frame source. A source installed through setInstalledSource wins. Otherwise the
 * configuration decides, in this order: a folder of frames, "none" for no camera, a named device,
 * then whatever device V4L2FrameSource::findDevice finds, else none.
 */
#include "platform/services/Camera.h"

#include "platform/core/Config.h"
#include "platform/services/ImageFolderFrameSource.h"
#include "platform/services/V4L2FrameSource.h"

#include <mutex>

namespace services {

namespace {

std::mutex g_mutex;
std::shared_ptr<CameraFrameSource> g_installed;

} // namespace

std::shared_ptr<CameraFrameSource> Camera::defaultSource()
{
    {
        // The lock covers only the installed source, so building a source from the configuration
        // happens outside it.
        std::lock_guard lock(g_mutex);
        if (g_installed)
            return g_installed;
    }
    const core::Config& config = core::Config::current();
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
    std::lock_guard lock(g_mutex);
    g_installed = std::move(source);
}

} // namespace services
