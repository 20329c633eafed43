#pragma once

#include "platform/ui/SwipeableTableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQBoxModel;

// A row of the box list: the box's icon, name and state ("已连接" with its
// mark for the connected box, else "已断开"), and in edit mode a delete
// button at the left; a swipe shows the row's "重命名" and "删除" buttons.
class LMQBoxViewCell : public ui::SwipeableTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQBoxViewCell1";
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<LMQBoxViewCell> create(const std::string& reuseIdentifier = kReuseIdentifier);

    // Shows the box: name, state, icon and colours.
    void setBox(const LMQBoxModel& box);
    // Lays the row out for edit mode (delete button shown, the rest moved
    // right) or not; only x positions change.
    void selectStyle(bool editing);
    // The delete button: reveals the row's buttons.
    void deleteAction(ui::Button& sender);

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return m_statusLabel; }
    const std::shared_ptr<ui::ImageView>& selectImgV() const { return m_selectImgV; }
    const std::shared_ptr<ui::Button>& delButton() const { return m_delButton; }

protected:
    explicit LMQBoxViewCell(const std::string& reuseIdentifier);
    void didCreate() override;

private:
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_statusLabel;
    std::shared_ptr<ui::ImageView> m_selectImgV;
    std::shared_ptr<ui::Button> m_delButton;
    std::shared_ptr<ui::ImageView> m_lineView;
};
