#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQMyViewCellDelegate;

// A row of the My tab: two entries side by side, each an icon over its
// title on a button, a vertical divider between them and a horizontal one
// under the row. The cell's tag holds its row; the left button's tag is 0,
// the right one's 1.
class LMQMyViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQSetViewCell";

    static std::shared_ptr<LMQMyViewCell> create(std::weak_ptr<LMQMyViewCellDelegate> delegate);

    // An entry of the tab: the id of what it opens, its title and its icon.
    struct Entry {
        long id { 0 };
        std::string name;
        std::string image;
    };

    // One or two entries; a missing right entry leaves its place empty.
    void setCellDataArray(const std::vector<Entry>& entries);
    void clickBtnAction(ui::Button& sender);

    const std::shared_ptr<ui::ImageView>& iconViewOne() const { return m_iconViewOne; }
    const std::shared_ptr<ui::ImageView>& iconViewTwo() const { return m_iconViewTwo; }

protected:
    explicit LMQMyViewCell(std::weak_ptr<LMQMyViewCellDelegate> delegate);
    void didCreate() override;

private:
    std::shared_ptr<ui::Button> makeEntry(double x, long tag, std::shared_ptr<ui::ImageView>& icon,
                                          std::shared_ptr<ui::Label>& title);

    std::weak_ptr<LMQMyViewCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_buttonOne;
    std::shared_ptr<ui::Button> m_buttonTwo;
    std::shared_ptr<ui::ImageView> m_iconViewOne;
    std::shared_ptr<ui::Label> m_titleLabelOne;
    std::shared_ptr<ui::ImageView> m_iconViewTwo;
    std::shared_ptr<ui::Label> m_titleLabelTwo;
};
