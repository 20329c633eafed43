#pragma once

#include "platform/ui/ListCell.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class ImageView;
class Label;

enum class TableViewCellStyle { Default };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

// A row of a table (also a column of a column view). What it shows goes into
// contentView (which leaves room for the accessory on the right); the default
// style also has an image at the left and a one-line text label after it,
// made on first use.
//
// Selected or highlighted (while a finger is on it), a cell with a selection
// style other than None shows a coloured background behind its content and
// its labels' highlighted colours.
class TableViewCell : public ListCell {
public:
    static std::shared_ptr<TableViewCell> create(const std::string& reuseIdentifier = {},
                                                 TableViewCellStyle style = TableViewCellStyle::Default);
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }

    std::shared_ptr<Label> textLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);

    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

    // The line under the row: shown by the table's separator style, inset by
    // the cell's own inset when set, else by the table's.
    std::optional<EdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);
    // Set by the table.
    void setSeparator(bool shown, const Color& color, const EdgeInsets& tableInset);
    bool isSeparatorShown() const { return m_separatorShown; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit TableViewCell(const std::string& reuseIdentifier = {}, TableViewCellStyle style = TableViewCellStyle::Default);

private:
    void updateSelectionLook();
    double accessoryWidth() const;

    TableViewCellStyle m_style;
    std::shared_ptr<View> m_selectedBackground;
    std::shared_ptr<View> m_separator;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Blue };
    TableViewCellAccessoryType m_accessoryType { TableViewCellAccessoryType::None };
    std::optional<EdgeInsets> m_separatorInset;
    EdgeInsets m_tableSeparatorInset;
    bool m_separatorShown { false };
};

} // namespace ui
