#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQLiveItemModel;
class LMQLiveViewCellDelegate;

// A row of the Live tab: two channels side by side, each its icon, name, the
// programme on now and the next one. The cell's tag is its row; a tap on a
// half tells the delegate the row and the side.
class LMQLiveViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQLiveViewCell";
    static constexpr double kHalfHeight = 154;
    static constexpr const char* kNoGuide = "暂无节目单";

    static std::shared_ptr<LMQLiveViewCell> create(double width, std::weak_ptr<LMQLiveViewCellDelegate> delegate);

    // Shows `channel` in the half `side` (0 left, 1 right); none empties it.
    void setChannel(long side, const std::shared_ptr<LMQLiveItemModel>& channel);

    // A half's button.
    void clickLiveItemCellACtion(ui::Button& sender);

    struct Half {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::ImageView> iconImg;
        std::shared_ptr<ui::Label> labelName;
        std::shared_ptr<ui::Label> nowTvTitle;
        std::shared_ptr<ui::Label> nextTvTitle;
    };
    const Half& half(long side) const { return side == 0 ? m_left : m_right; }

protected:
    LMQLiveViewCell(double width, std::weak_ptr<LMQLiveViewCellDelegate> delegate);
    void didCreate() override;

private:
    Half makeHalf(long side);

    double m_width;
    std::weak_ptr<LMQLiveViewCellDelegate> m_delegate;
    Half m_left;
    Half m_right;
};
