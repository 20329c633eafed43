#include "viewcontroller/album/LMQPhotoGroupRead.h"

#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoAsset.h"
#include "viewcontroller/album/LMQAsset.h"

std::shared_ptr<LMQPhotoGroupRead> LMQPhotoGroupRead::start(std::shared_ptr<services::PhotoAlbum> group, OnBatch batch,
    std::function<void()> done)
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

void LMQPhotoGroupRead::run(std::shared_ptr<services::PhotoAlbum> group)
{
    std::weak_ptr<LMQPhotoGroupRead> weak = weak_from_this();
    core::runThenOnMain(weak,
        [weak, group = std::move(group)] {
            std::vector<std::shared_ptr<LMQAsset>> batch;
            // Each batch shows as soon as it is read.
            auto send = [&] {
                core::postToOwner(weak, [photos = std::move(batch)](LMQPhotoGroupRead& reading) mutable {
                    SK_ASSERT_MAIN_THREAD();
                    reading.m_batch(std::move(photos));
                });
                batch.clear();
            };
            // Only photos: the library lists nothing else, newest first.
            for (const auto& photo : group->photos()) {
                auto asset = std::make_shared<LMQAsset>(photo);
                asset->setThumbnail(photo->thumbnail());
                batch.push_back(std::move(asset));
                if (batch.size() == kPhotosPerBatch)
                    send();
            }
            send();
        },
        [](LMQPhotoGroupRead& reading) {
            reading.m_finished = true;
            if (reading.m_done)
                reading.m_done();
        });
}
