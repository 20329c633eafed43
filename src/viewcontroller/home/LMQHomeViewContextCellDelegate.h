#pragma once

#include <memory>

class LMQHomeItemCateModel;

// Told which item a tile of a Home row opens.
class LMQHomeViewContextCellDelegate {
public:
    virtual ~LMQHomeViewContextCellDelegate() = default;
    virtual void clickCellAction(const std::shared_ptr<LMQHomeItemCateModel>& item) = 0;
};
