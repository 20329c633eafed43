#pragma once

#include <memory>
#include <vector>

class LMQAsset;

// What the picker's grid hands to its screen.
class LMQLPhotoViewDelegate {
public:
    virtual ~LMQLPhotoViewDelegate() = default;
    // The upload button, with the selection in the order it was made.
    virtual void uploadAction(const std::vector<std::shared_ptr<LMQAsset>>& selection) = 0;
};
