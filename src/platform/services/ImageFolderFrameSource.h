#pragma once

#include "platform/services/CameraFrameSource.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace services {

// A camera that shows the pictures of a folder (PNG, JPEG, whatever the
// image decoder reads), one per frame in the order of their names, over and
// over. The folder is looked at again on every round, so a picture put
// there while a scanner runs is seen. Files that are not pictures, too large
// (over 32 MB or 16 million pixels) or not regular files are skipped.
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
