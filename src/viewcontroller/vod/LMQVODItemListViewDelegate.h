#pragma once

#include <memory>

class LMQCateItemModel;
class LMQItemModel;

// What the category title list tells the on-demand tab.
class LMQVODItemListViewDelegate {
public:
    virtual ~LMQVODItemListViewDelegate() = default;
    // A title was tapped (with the catalogue source of its category).
    virtual void clickItemListAction(const std::shared_ptr<LMQCateItemModel>& item,
                                     const std::shared_ptr<LMQItemModel>& section) = 0;
    // The list's search button.
    virtual void searchBtnItemListAction() {}
};
