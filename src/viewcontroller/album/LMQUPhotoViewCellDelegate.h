#pragma once

#include <memory>

class LMQPhotoItemModel;

// What an upload tile asks of the upload list.
class LMQUPhotoViewCellDelegate {
public:
    virtual ~LMQUPhotoViewCellDelegate() = default;
    // The tile's cancel button: take the photo out of the queue.
    virtual void itemCancelAction(const std::shared_ptr<LMQPhotoItemModel>& item) = 0;
};
