#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
}
class LMQDetailJiTwoCellDelegate;

// A row of the episode list: one episode button over a divider line. The
// screen sets the button's title and selected state; the row number
// travels as the cell's tag.
class LMQDetailJiTwoCell : public ui::TableViewCell {
public:
    static std::shared_ptr<LMQDetailJiTwoCell> create(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiTwoCellDelegate> delegate);

    const std::shared_ptr<ui::Button>& rowButton() const { return m_rowButton; }
    const std::shared_ptr<ui::ImageView>& divider() const { return m_divider; }

protected:
    LMQDetailJiTwoCell(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiTwoCellDelegate> delegate);
    void didCreate() override;

private:
    void clickRowBtnAction();

    std::weak_ptr<LMQDetailJiTwoCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_rowButton;
    std::shared_ptr<ui::ImageView> m_divider;
};
