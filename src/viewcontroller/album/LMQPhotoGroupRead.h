#pragma once

#include "platform/core/Creatable.h"
#include "platform/core/DelayedCall.h"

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
// shows. The events reach the owner only while the reading is still held:
// the picker holds the reading of the group it shows, so choosing another
// group (or leaving) drops what the old one still sends.
class LMQPhotoGroupRead : public core::Creatable<LMQPhotoGroupRead> {
public:
    // What the reading tells its owner, on the main loop.
    struct Events {
        // The next batch of the group's photos, in the group's order.
        std::function<void(std::vector<std::shared_ptr<LMQAsset>> photos)> photosRead;
        // The last batch has been handed over.
        std::function<void()> finished;
    };

    // Photos in the first batch, and in the largest.
    static constexpr std::size_t kPhotosPerBatch = 8;
    static constexpr std::size_t kMaxPhotosPerBatch = 4096;

    // Starts reading `group`.
    static std::shared_ptr<LMQPhotoGroupRead> create(std::shared_ptr<const services::PhotoAlbum> group, Events events);

    // Whether the last batch has been handed over.
    bool isFinished() const { return m_finished; }

protected:
    LMQPhotoGroupRead(std::shared_ptr<const services::PhotoAlbum> group, Events events);
    void didCreate() override;

private:
    // Until the worker takes it.
    std::shared_ptr<const services::PhotoAlbum> m_group;
    Events m_events;
    // The worker's reading: dropped with the reading, it stops between
    // batches and sends nothing more.
    core::DelayedCall m_reading;
    bool m_finished { false };
};
