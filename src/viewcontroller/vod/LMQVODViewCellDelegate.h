#pragma once

#include <memory>

class LMQItemDataModel;
class LMQItemModel;

// Told by a row of the on-demand tab when one of its category tiles is tapped.
class LMQVODViewCellDelegate {
public:
    virtual ~LMQVODViewCellDelegate() = default;
    // The category tapped and its catalogue source.
    virtual void clickVoidItem(const std::shared_ptr<LMQItemDataModel>& item,
                               const std::shared_ptr<LMQItemModel>& section) = 0;
};
