#include "viewcontroller/album/LMQPhotoGroupRead.h"

#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/services/PhotoAlbum.h"
#include "viewcontroller/album/LMQAsset.h"

#include <algorithm>

std::shared_ptr<LMQPhotoGroupRead> LMQPhotoGroupRead::start(std::shared_ptr<const services::PhotoAlbum> group,
    OnBatch batch, std::function<void()> done)
{
    std::shared_ptr<LMQPhotoGroupRead> reading(new LMQPhotoGroupRead(std::move(batch), std::move(done)));
    reading->run(std::move(group));
    return reading;
}

LMQPhotoGroupRead::LMQPhotoGroupRead(OnBatch batch, std::function<void()> done)
    : m_batch(std::move(batch))
    , m_done(std::move(done))
{
}

void LMQPhotoGroupRead::run(std::shared_ptr<const services::PhotoAlbum> group)
{
    std::weak_ptr<LMQPhotoGroupRead> weak = weak_from_this();
    core::runThenOnMain(weak,
        [weak, group = std::move(group)] {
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
                core::postToOwner(weak, [photos = std::move(batch)](LMQPhotoGroupRead& reading) mutable {
                    SK_ASSERT_MAIN_THREAD();
                    reading.m_batch(std::move(photos));
                });
                first = end;
                batchSize = std::min(batchSize * 2, kMaxPhotosPerBatch);
            }
        },
        [](LMQPhotoGroupRead& reading) {
            reading.m_finished = true;
            if (reading.m_done)
                reading.m_done();
        });
}
