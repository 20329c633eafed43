#pragma once

#include <memory>

class LMQCateItemModel;

// Told by a poster row of the category title list when a poster is tapped.
class LMQVODItemListViewCellDelegate {
public:
    virtual ~LMQVODItemListViewCellDelegate() = default;
    virtual void clickItemDetailAction(const std::shared_ptr<LMQCateItemModel>& item) = 0;
};
