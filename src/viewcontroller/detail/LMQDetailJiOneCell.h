#pragma once

#include "platform/ui/TableViewCell.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
}
class LMQDetailJiOneCellDelegate;
class LMQSeriesModel;

// A row of the episode grid: up to five episode buttons side by side. The
// screen fills it with the row's episodes, marks the chosen one and hears
// the taps; the row number travels as the cell's tag, the column as the
// tapped button's.
class LMQDetailJiOneCell : public ui::TableViewCell {
public:
    static constexpr long kColumns = LMQPlayDataViewController::kEpisodesPerRow;
    // Not scaled, on every screen width.
    static constexpr double kRowHeight = 45;

    static std::shared_ptr<LMQDetailJiOneCell> create(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiOneCellDelegate> delegate);

    // Shows the first five episodes, one a button, and hides the rest.
    void setEpisodeArray(std::vector<std::shared_ptr<LMQSeriesModel>> episodes);
    const std::vector<std::shared_ptr<LMQSeriesModel>>& episodeDataA() const { return m_episodeDataA; }
    // Marks the episode in `column`; a column outside the row's episodes is ignored.
    void selectItem(long column, bool flag);
    void clearAllSelect();

    const std::array<std::shared_ptr<ui::Button>, kColumns>& buttons() const { return m_buttons; }

protected:
    LMQDetailJiOneCell(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiOneCellDelegate> delegate);
    void didCreate() override;

private:
    void clickBtnAction(long column);

    std::weak_ptr<LMQDetailJiOneCellDelegate> m_delegate;
    std::vector<std::shared_ptr<LMQSeriesModel>> m_episodeDataA;
    std::array<std::shared_ptr<ui::Button>, kColumns> m_buttons;
};
