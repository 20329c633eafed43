#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQHomeItemCateModel;
class LMQHomeViewContextCellDelegate;

// A row of the Home tab: two tiles side by side, each a poster over a title,
// each showing one item of a category (the right one may have none). A tap
// on a tile that shows an item tells the delegate. Sizes are the 320-point
// design scaled to the row's width.
class LMQHomeViewContextCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQHomeViewContextCell";
    static constexpr const char* kPlaceholder = "home/image_poster_2";

    // A row as wide as the screen, `width` points.
    static std::shared_ptr<LMQHomeViewContextCell> create(double width, std::weak_ptr<LMQHomeViewContextCellDelegate> delegate);

    // The items shown (none: the tile shows the placeholder and no title).
    const std::shared_ptr<LMQHomeItemCateModel>& itemCateModel() const { return m_itemCateModel; }
    void setItemCateModel(std::shared_ptr<LMQHomeItemCateModel> item);
    const std::shared_ptr<LMQHomeItemCateModel>& itemCateModelT() const { return m_itemCateModelT; }
    void setItemCateModelT(std::shared_ptr<LMQHomeItemCateModel> item);

    // A tile's button (tag 0 left, 1 right).
    void clickItemAction(ui::Button& sender);

    const std::shared_ptr<ui::Button>& rightTile() const { return m_rightTile; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::ImageView>& imgViewT() const { return m_imgViewT; }
    const std::shared_ptr<ui::Label>& titleLabelT() const { return m_titleLabelT; }

protected:
    LMQHomeViewContextCell(double width, std::weak_ptr<LMQHomeViewContextCellDelegate> delegate);
    void didCreate() override;

private:
    std::shared_ptr<ui::Button> makeTile(double x, long tag, std::shared_ptr<ui::ImageView>& image,
                                         std::shared_ptr<ui::Label>& title);
    static void show(const std::shared_ptr<LMQHomeItemCateModel>& item, const std::shared_ptr<ui::ImageView>& image,
                     const std::shared_ptr<ui::Label>& title);

    double m_width;
    std::weak_ptr<LMQHomeViewContextCellDelegate> m_delegate;
    std::shared_ptr<LMQHomeItemCateModel> m_itemCateModel;
    std::shared_ptr<LMQHomeItemCateModel> m_itemCateModelT;
    std::shared_ptr<ui::Button> m_leftTile;
    std::shared_ptr<ui::Button> m_rightTile;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ImageView> m_imgViewT;
    std::shared_ptr<ui::Label> m_titleLabelT;
};
