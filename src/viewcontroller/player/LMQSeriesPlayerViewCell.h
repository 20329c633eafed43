#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
}

class LMQSeriesModel;
class LMQSeriesPlayerViewCellDelegate;

// One 40-point row of the episode panel: up to five 40-point episode
// buttons (the grid) or one wide button (the list) in
// `cView`. The highlighted episode's title is blue. The row number travels
// as the cell's tag, the column as the button's.
class LMQSeriesPlayerViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SeriesPlayerViewCell";

    static std::shared_ptr<LMQSeriesPlayerViewCell> create(std::weak_ptr<LMQSeriesPlayerViewCellDelegate> delegate,
        const std::string& reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::View>& cView() const { return m_cView; }
    // Grid: the column to highlight; list: the row; -1: none.
    int selectIndex() const { return m_selectIndex; }
    // Below 0 or beyond the int range: none.
    void setSelectIndex(long index);
    // LMQPlayDataViewController::LMQDisplayList for a list row, the grid's
    // display for a grid row.
    const std::string& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }

    // A grid row: one button per episode at x = 40 * column.
    void setSeriesDataArray(const std::vector<std::shared_ptr<LMQSeriesModel>>& episodes);
    // A list row: one button for the episode.
    void setSeriesData(const std::shared_ptr<LMQSeriesModel>& episode);

protected:
    LMQSeriesPlayerViewCell(std::weak_ptr<LMQSeriesPlayerViewCellDelegate> delegate, const std::string& reuseIdentifier);
    void didCreate() override;

private:
    std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const std::shared_ptr<LMQSeriesModel>& episode,
        long tag, bool highlighted);
    void SeriesBtnAction(long buttonTag);

    std::weak_ptr<LMQSeriesPlayerViewCellDelegate> m_delegate;
    std::shared_ptr<ui::View> m_cView;
    int m_selectIndex { -1 };
    std::string m_type;
};
