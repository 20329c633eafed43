#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}
class LMQSearchResultCellDelegate;

// A channel hit, 70 points high: the channel's icon fitted into a 68-point
// box, its name and the programme on air. A tap on the row reports the row
// (the cell's tag) and column 0.
class LMQSearchResultCellTwo : public ui::TableViewCell {
public:
    static constexpr double kIconBox = 68;

    static std::shared_ptr<LMQSearchResultCellTwo> create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);

    const std::shared_ptr<ui::ImageView>& iconImg() const { return m_iconImg; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }

    // Shows the icon at its aspect, as large as the box allows, centred in it.
    void fitIcon(const ui::Image& image);
    // Where an icon of that pixel size goes in the box.
    static ui::Rect iconFrameFor(ui::Size imageSize);

    void BGAction(ui::Button& sender);

protected:
    LMQSearchResultCellTwo(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQSearchResultCellDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_iconImg;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_nameLabel;
};
