#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LMQPhotoItemModel;

// What an upload exchange needs from the owner of the upload queue
// (LMQUploadQueue). The task holds its delegate weakly and calls it on the main
// thread only, never from inside LMQUploadTask::start(), so an owner that
// starts the task under its own lock is not re-entered.
class LMQUploadTaskDelegate {
public:
    virtual ~LMQUploadTaskDelegate() = default;

    // The outcome of the exchange, an LMQPhotoState: 2 (on the server),
    // 3 (refused, or a reply that could not be read) or 4 (no usable reply).
    // Called once per start(), after the item's state was set and its queue
    // row written; the owner may start the next photo from then on.
    virtual void finishState(std::int64_t state) = 0;

    // The photo reached the server: remove its cached copy, its queue row of
    // box `stbid` and the very item object from the queue (by identity).
    // `stbid` is the box the exchange started for, which may no longer be the
    // current one. LMQUploadQueue's own deleteTPhoto(item) (the upload list's
    // cancel) is this with its current stbid.
    virtual bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item, const std::string& stbid) = 0;

    // The server already had the whole file: put the item at the head of the
    // album list (the queue hands it to LMQManager's album operation of the
    // same name).
    virtual bool insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) = 0;
};
