#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace services {
class PhotoAlbum;
}
class LMQAsset;

// One reading of a library group's photos on a worker, handed to the main
// loop in batches as they are read: the first few at once, then batches
// that double up to kMaxPhotosPerBatch, so that the first screen shows
// quickly and a group of 100,000 photos takes a few dozen grid reloads, not
// thousands. Nothing is decoded: the grid makes the thumbnails of what it
// shows. The batches and the end reach their callbacks only while the
// reading is still held: the picker holds the reading of the group it
// shows, so choosing another group (or leaving) drops what the old one
// still sends.
class LMQPhotoGroupRead : public std::enable_shared_from_this<LMQPhotoGroupRead> {
public:
    using OnBatch = std::function<void(std::vector<std::shared_ptr<LMQAsset>> photos)>;

    // Photos in the first batch, and in the largest.
    static constexpr std::size_t kPhotosPerBatch = 8;
    static constexpr std::size_t kMaxPhotosPerBatch = 4096;

    // Starts reading `group`: `batch` runs for each batch, then `done` once
    // after the last, on the main loop.
    static std::shared_ptr<LMQPhotoGroupRead> start(std::shared_ptr<const services::PhotoAlbum> group,
        OnBatch batch, std::function<void()> done = {});

    // Whether the last batch has been handed over.
    bool isFinished() const { return m_finished; }

private:
    LMQPhotoGroupRead(OnBatch batch, std::function<void()> done);
    void run(std::shared_ptr<const services::PhotoAlbum> group);

    OnBatch m_batch;
    std::function<void()> m_done;
    bool m_finished { false };
};
