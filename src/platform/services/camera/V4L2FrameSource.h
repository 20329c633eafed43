#pragma once

#include "platform/services/camera/CameraFrameSource.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace services {

// A Video4Linux camera read through libv4l2, which turns whatever the device
// sends (YUYV, MJPEG ...) into planar YUV 4:2:0; the frames are its Y plane.
// Asks for 640 x 480 and takes what the device offers near that.
class V4L2FrameSource : public CameraFrameSource {
public:
    explicit V4L2FrameSource(std::string devicePath);
    ~V4L2FrameSource() override;

    // The first video capture device among the nodes video0 to video63 of
    // `folder`. A node this user may not open counts as a camera (opening
    // it then fails as refused access); a node that is not a capture device
    // (a codec, metadata) does not.
    static std::optional<std::string> findDevice(const std::string& folder = "/dev");

    bool start() override;
    void stop() override;
    bool isStarted() const override;
    std::optional<CameraFrame> nextFrame() override;
    std::string description() const override;

private:
    void closeDevice();

    const std::string m_path;
    mutable std::mutex m_mutex;
    int m_fd { -1 };
    int m_width { 0 };
    int m_height { 0 };
    int m_stride { 0 };
    std::vector<std::uint8_t> m_buffer;
};

} // namespace services
