#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
}
class LMQItemDataModel;
class LMQItemModel;
class LMQVODViewCellDelegate;

// A row of the on-demand tab: one, two or three category tiles (an icon over
// the category's name) across the screen, with dividers between them and a
// short line under the row. Tapping a tile tells the delegate.
class LMQVODViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQVODViewCell";
    static constexpr double kTileHeight = 90;

    static std::shared_ptr<LMQVODViewCell> create(std::weak_ptr<LMQVODViewCellDelegate> delegate);

    const std::shared_ptr<LMQItemModel>& vodItemModel() const { return m_vodItemModel; }
    void setVodItemModel(std::shared_ptr<LMQItemModel> section) { m_vodItemModel = std::move(section); }
    const std::vector<std::shared_ptr<LMQItemDataModel>>& dataArray() const { return m_dataArray; }
    // Rebuilds the row for one to three categories (none: an empty row).
    void setDataArray(std::vector<std::shared_ptr<LMQItemDataModel>> items);

    // The tile buttons of the row, in order.
    const std::vector<std::shared_ptr<ui::Button>>& tiles() const { return m_tiles; }
    // The icons, in order.
    const std::vector<std::shared_ptr<ui::ImageView>>& icons() const { return m_icons; }

    void clickAction(ui::Button& sender);

    // How a tile's `image` is shown: none for blanks (the on-demand logo), a
    // web address (http or https) to load, or the name of a bundled picture.
    enum class IconSource { Logo, Web, Bundled, None };
    static IconSource iconSource(const std::string& image);

protected:
    explicit LMQVODViewCell(std::weak_ptr<LMQVODViewCellDelegate> delegate);
    void didCreate() override;

private:
    void addTile(const std::shared_ptr<LMQItemDataModel>& item, std::size_t index, double x, double width,
                 bool alone);
    void addDivider(double x);

    std::weak_ptr<LMQVODViewCellDelegate> m_delegate;
    std::shared_ptr<LMQItemModel> m_vodItemModel;
    std::vector<std::shared_ptr<LMQItemDataModel>> m_dataArray;
    std::vector<std::shared_ptr<ui::Button>> m_tiles;
    std::vector<std::shared_ptr<ui::ImageView>> m_icons;
};
