/*
 * Starts one worker pass over a library group when the object is created. The pass wraps each
 * photo index as an asset and posts the assets to the main loop in batches that grow as it goes. A
 * final main-loop call marks the reading finished and fires the finished event. Batches and the
 * final call reach the reading only through a weak reference, so once the reading is released,
 * nothing more is delivered.
 */
#include "viewcontroller/album/LMQPhotoGroupRead.h"

#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "viewcontroller/album/LMQAsset.h"

#include <algorithm>

std::shared_ptr<LMQPhotoGroupRead> LMQPhotoGroupRead::create(std::shared_ptr<const services::PhotoAlbum> group,
    Events events)
{
    return adopt(new LMQPhotoGroupRead(std::move(group), std::move(events)));
}

LMQPhotoGroupRead::LMQPhotoGroupRead(std::shared_ptr<const services::PhotoAlbum> group, Events events)
    : m_group(std::move(group))
    , m_events(std::move(events))
{
}

void LMQPhotoGroupRead::didCreate()
{
    Creatable::didCreate();
    const auto weak = weakSelf(this);
    // The group moves into the worker, so m_group is empty from here on.
    core::runThenOnMain(weak,
        [weak, group = std::move(m_group)] {
            // Only photos: the library lists nothing else, newest first.
            const std::size_t count = group->photoCount();
            std::size_t batchSize = kPhotosPerBatch;
            for (std::size_t first = 0; first < count;) {
                // The picker has let this reading go: the rest would be dropped anyway.
                if (weak.expired())
                    return;
                const std::size_t end = std::min(count, first + batchSize);
                std::vector<std::shared_ptr<LMQAsset>> batch;
                batch.reserve(end - first);
                for (std::size_t index = first; index < end; ++index)
                    batch.push_back(std::make_shared<LMQAsset>(group, index));
                // Each batch is posted as soon as it is built, so the main loop sees the batches
                // in the group's order.
                core::postToOwner(weak, [photos = std::move(batch)](LMQPhotoGroupRead& reading) mutable {
                    SK_ASSERT_MAIN_THREAD();
                    if (reading.m_events.photosRead)
                        reading.m_events.photosRead(std::move(photos));
                });
                first = end;
                // The batch sizes run 8, 16, …, 2048, which covers the first 4,088 photos in nine
                // batches. After that, the photos go 4,096 at a time.
                batchSize = std::min(batchSize * 2, kMaxPhotosPerBatch);
            }
        },
        [](LMQPhotoGroupRead& reading) {
            // Set before the event fires, so isFinished() is already true inside the finished
            // callback.
            reading.m_finished = true;
            if (reading.m_events.finished)
                reading.m_events.finished();
        });
}
