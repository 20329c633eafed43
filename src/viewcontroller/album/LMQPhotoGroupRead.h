#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace services {
class PhotoAlbum;
}
class LMQAsset;

// One reading of a library group's photos (with their thumbnails) on a
// worker, handed to the main loop a few at a time as they are read. The
// batches and the end reach their callbacks only while the reading is
// still held: the picker holds the reading of the group it shows, so
// choosing another group (or leaving) drops what the old one still sends.
class LMQPhotoGroupRead : public std::enable_shared_from_this<LMQPhotoGroupRead> {
public:
    using OnBatch = std::function<void(std::vector<std::shared_ptr<LMQAsset>> photos)>;

    // Photos handed over at a time.
    static constexpr std::size_t kPhotosPerBatch = 8;

    // Starts reading `group`: `batch` runs for each batch, then `done` once
    // after the last, on the main loop.
    static std::shared_ptr<LMQPhotoGroupRead> start(std::shared_ptr<services::PhotoAlbum> group, OnBatch batch,
        std::function<void()> done = {});

    // Whether the last batch has been handed over.
    bool isFinished() const { return m_finished; }

private:
    LMQPhotoGroupRead(OnBatch batch, std::function<void()> done);
    void run(std::shared_ptr<services::PhotoAlbum> group);

    OnBatch m_batch;
    std::function<void()> m_done;
    bool m_finished { false };
};
