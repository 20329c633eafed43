/*
 * Opens a Video4Linux node through libv4l2 in non-blocking mode, asks for 640 x 480 planar YUV
 * 4:2:0, and hands out the Y plane of each picture read. start() checks the node and the format
 * the driver settles on, then sizes a buffer for one whole picture. nextFrame() reads into that
 * buffer. A single mutex guards the descriptor, the sizes and the buffer in every method.
 */
#include "platform/services/camera/V4L2FrameSource.h"

#include "platform/core/Log.h"

#include <libv4l2.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace services {

namespace {

constexpr int kWantedWidth = 640;
constexpr int kWantedHeight = 480;
// Larger pictures than this are not what a phone-sized scanner needs.
constexpr std::uint32_t kMaxImageBytes = 64u * 1024 * 1024;

bool isCaptureDevice(int fd)
{
    v4l2_capability caps {};
    if (v4l2_ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0)
        return false;
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone rather than the
    // whole device it belongs to.
    const std::uint32_t what = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (what & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

} // namespace

V4L2FrameSource::V4L2FrameSource(std::string devicePath)
    : m_path(std::move(devicePath))
{
}

V4L2FrameSource::~V4L2FrameSource()
{
    std::lock_guard lock(m_mutex);
    closeDevice();
}

std::optional<std::string> V4L2FrameSource::findDevice(const std::string& folder)
{
    for (int index = 0; index < 64; ++index) {
        const std::string path = folder + "/video" + std::to_string(index);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Refused access still names this node, so start() fails on it instead of the search
            // passing over the camera.
            if (errno == EACCES || errno == EPERM)
                return path;
            continue;
        }
        const bool capture = isCaptureDevice(fd);
        v4l2_close(fd);
        if (capture)
            return path;
    }
    return std::nullopt;
}

bool V4L2FrameSource::start()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        return true;
    const int fd = v4l2_open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SK_LOG_WARN("camera %s cannot be opened: %s", m_path.c_str(), std::strerror(errno));
        return false;
    }
    if (!isCaptureDevice(fd)) {
        SK_LOG_WARN("camera %s is not a video capture device", m_path.c_str());
        v4l2_close(fd);
        return false;
    }
    v4l2_format format {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWantedWidth;
    format.fmt.pix.height = kWantedHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUV420;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may change the requested size or format, and anything other than YUV 4:2:0 is
    // refused.
    if (v4l2_ioctl(fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUV420) {
        SK_LOG_WARN("camera %s offers no picture format that can be read", m_path.c_str());
        v4l2_close(fd);
        return false;
    }
    const auto& pix = format.fmt.pix;
    // A bytesperline of 0 means the rows are packed, so the stride is taken as the width.
    const std::uint32_t stride = pix.bytesperline ? pix.bytesperline : pix.width;
    // The Y plane sits at the start of the buffer and must fit inside one picture. For 640 x 480
    // with stride 640, it takes 307200 of the 460800 bytes of YUV 4:2:0.
    if (pix.width == 0 || pix.height == 0 || stride < pix.width || pix.sizeimage > kMaxImageBytes
        || static_cast<std::uint64_t>(stride) * pix.height > pix.sizeimage) {
        SK_LOG_WARN("camera %s reports an unusable picture size", m_path.c_str());
        v4l2_close(fd);
        return false;
    }
    m_fd = fd;
    m_width = static_cast<int>(pix.width);
    m_height = static_cast<int>(pix.height);
    m_stride = static_cast<int>(stride);
    m_buffer.assign(pix.sizeimage, 0);
    SK_LOG_INFO("camera %s started at %dx%d", m_path.c_str(), m_width, m_height);
    return true;
}

void V4L2FrameSource::stop()
{
    std::lock_guard lock(m_mutex);
    closeDevice();
}

bool V4L2FrameSource::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

std::optional<CameraFrame> V4L2FrameSource::nextFrame()
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return std::nullopt;
    // Non-blocking: no picture ready yet answers EAGAIN.
    const ssize_t count = v4l2_read(m_fd, m_buffer.data(), m_buffer.size());
    // A read error gives no frame, including EAGAIN when no picture is ready (count -1). So does
    // any read shorter than the Y plane.
    if (count < static_cast<ssize_t>(static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_height)))
        return std::nullopt;
    return CameraFrame::fromLumaPlane(m_buffer.data(), m_width, m_height, m_stride);
}

std::string V4L2FrameSource::description() const
{
    return m_path;
}

void V4L2FrameSource::closeDevice()
{
    // Resetting to -1 makes isStarted() false and a second close harmless. Callers hold the mutex.
    if (m_fd >= 0)
        v4l2_close(m_fd);
    m_fd = -1;
}

} // namespace services
