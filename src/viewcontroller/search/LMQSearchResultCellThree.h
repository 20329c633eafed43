#pragma once

#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
class View;
}
class LMQSearchResultCellDelegate;

// Three recommendation tiles a row, each a poster over its title. A tap on a
// poster (not on its title) reports the row (the cell's tag) and the
// poster's column (its tag: 0, 1 or 2).
class LMQSearchResultCellThree : public ui::TableViewCell {
public:
    static constexpr int kTiles = 3;

    static std::shared_ptr<LMQSearchResultCellThree> create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);

    // Tile i (0 to 2): itemBG1..3, imgBG1..3, titleLabel1..3, and the caption
    // strips subImgBG1..3 with captionLabel1..3, which stay hidden.
    const std::shared_ptr<ui::View>& itemBG(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).item; }
    const std::shared_ptr<ui::ImageView>& imgBG(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).poster; }
    const std::shared_ptr<ui::Label>& titleLabel(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).title; }
    const std::shared_ptr<ui::ImageView>& subImgBG(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).captionStrip; }
    const std::shared_ptr<ui::Label>& captionLabel(int i) const { return m_tiles.at(static_cast<std::size_t>(i)).caption; }

    void clickAction(ui::TapGestureRecognizer& recognizer);

protected:
    LMQSearchResultCellThree(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate);
    void didCreate() override;

private:
    struct Tile {
        std::shared_ptr<ui::View> item;
        std::shared_ptr<ui::ImageView> poster;
        std::shared_ptr<ui::Label> title;
        std::shared_ptr<ui::ImageView> captionStrip;
        std::shared_ptr<ui::Label> caption;
    };

    std::weak_ptr<LMQSearchResultCellDelegate> m_delegate;
    std::array<Tile, kTiles> m_tiles;
};
