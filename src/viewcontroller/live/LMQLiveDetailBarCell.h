#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}
class LMQLiveDetailBarCellDelegate;

// One channel-name tab of the live channel page: a button showing the name,
// in the selected colour while it is the channel shown.
class LMQLiveDetailBarCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQLiveDetailBarCell1";
    static constexpr double kWidth = 70;
    static constexpr double kHeight = 48;
    static constexpr double kFontSize = 15;

    static std::shared_ptr<LMQLiveDetailBarCell> create(std::weak_ptr<LMQLiveDetailBarCellDelegate> delegate);

    // The button's width: the title's at the tab font, at least kWidth.
    void showTitle(const std::string& title, bool selected);
    void clickItemAction(ui::Button& sender);

    const std::shared_ptr<ui::Button>& titleBtn() const { return m_titleBtn; }

protected:
    explicit LMQLiveDetailBarCell(std::weak_ptr<LMQLiveDetailBarCellDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQLiveDetailBarCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_titleBtn;
};
