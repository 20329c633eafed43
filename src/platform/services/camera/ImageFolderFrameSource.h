#pragma once

#include "platform/services/camera/CameraFrameSource.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace services {

// A camera that shows the pictures of a folder (PNG, JPEG, whatever the
// picture decoders read), one per frame in the order of their names, over and
// over. The folder is looked at again on every round, so a picture put
// there while a scanner runs is seen. A picture is decoded as every picture
// is (ui::Image::fromFile: within the decoders' bounds of memory and time, at
// most 4096 x 4096 kept), on the caller's thread, the reader's worker; one
// the decoders refuse, a file that is no picture and one that is not a
// regular file are skipped.
class ImageFolderFrameSource : public CameraFrameSource {
public:
    explicit ImageFolderFrameSource(std::string folder);

    const std::string& folder() const { return m_folder; }

    // False when the folder is not there.
    bool start() override;
    void stop() override;
    bool isStarted() const override;
    std::optional<CameraFrame> nextFrame() override;
    std::string description() const override;

private:
    struct Decoded {
        double modified { 0 };
        std::uint64_t size { 0 };
        std::optional<CameraFrame> frame; // none: not a usable picture
    };
    std::optional<CameraFrame> frameOf(const std::string& path);

    const std::string m_folder;
    std::atomic<bool> m_started { false };
    std::mutex m_mutex;
    std::string m_lastName;
    std::map<std::string, Decoded> m_decoded;
};

} // namespace services
