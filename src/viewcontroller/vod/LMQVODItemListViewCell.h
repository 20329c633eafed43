#pragma once

#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <vector>

namespace ui {
class ImageView;
class Label;
class View;
}
class LMQCateItemModel;
class LMQVODItemListViewCellDelegate;

// A row of the category title list: up to three posters, each with its
// title under it and, when the title has one, a caption strip over the
// poster's foot. A tap on a tile (poster or title) tells the delegate; the tiles of a short
// row that hold no title are transparent and take no taps.
class LMQVODItemListViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQVODItemListViewCell";
    static constexpr std::size_t kTiles = 3;

    static std::shared_ptr<LMQVODItemListViewCell> create(std::weak_ptr<LMQVODItemListViewCellDelegate> delegate);

    const std::vector<std::shared_ptr<LMQCateItemModel>>& dataArray() const { return m_dataArray; }
    // Fills the row with its one to three titles (more are not shown).
    void setDataArray(std::vector<std::shared_ptr<LMQCateItemModel>> items);

    struct Tile {
        std::shared_ptr<ui::View> itemBG;
        std::shared_ptr<ui::ImageView> imgBG;
        std::shared_ptr<ui::ImageView> subImgBG;
        std::shared_ptr<ui::Label> captionLabel;
        std::shared_ptr<ui::Label> titleLabel;
        std::shared_ptr<LMQCateItemModel> cateItemModel;
    };
    const Tile& tile(std::size_t index) const { return m_tiles.at(index); }

    // A tap on the poster of tile `index`.
    void clickAction(std::size_t index);

protected:
    explicit LMQVODItemListViewCell(std::weak_ptr<LMQVODItemListViewCellDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQVODItemListViewCellDelegate> m_delegate;
    std::vector<std::shared_ptr<LMQCateItemModel>> m_dataArray;
    std::array<Tile, kTiles> m_tiles;
};
