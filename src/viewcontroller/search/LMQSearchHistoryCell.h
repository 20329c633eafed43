#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}
class LMQSearchHistoryCellDelegate;

// A row of the search history: two entries side by side, each a button
// showing the keyword. A tap reports the row (the cell's tag) and the
// button's column to the delegate, also on a button that shows nothing.
class LMQSearchHistoryCell : public ui::TableViewCell {
public:
    static std::shared_ptr<LMQSearchHistoryCell> create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchHistoryCellDelegate> delegate);

    const std::shared_ptr<ui::Button>& labelBtnOne() const { return m_labelBtnOne; }
    const std::shared_ptr<ui::Button>& labelBtnTwo() const { return m_labelBtnTwo; }

    void clickItemAction(ui::Button& sender);

protected:
    LMQSearchHistoryCell(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchHistoryCellDelegate> delegate);
    void didCreate() override;

private:
    std::shared_ptr<ui::Button> entryButton(double x, long column);

    std::weak_ptr<LMQSearchHistoryCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_labelBtnOne;
    std::shared_ptr<ui::Button> m_labelBtnTwo;
};
