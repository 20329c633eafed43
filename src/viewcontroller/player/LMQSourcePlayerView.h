#pragma once

#include "viewcontroller/player/LMQSourcePlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerChoicePanel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

class LMQSourcePlayerViewDelegate;

// The player's drop-down list of the programme's video sources: one row per
// source with its picture and name, the chosen one highlighted. A tap
// reports the row to the delegate, which does the switching and closes the
// panel.
class LMQSourcePlayerView : public PlayerChoicePanel, public LMQSourcePlayerViewCellDelegate {
public:
    // One row: the source's name (may be empty) and picture (may be none).
    struct Entry {
        std::string title;
        std::shared_ptr<ui::Image> image;
    };

    static std::shared_ptr<LMQSourcePlayerView> create(const ui::Rect& frame,
        std::weak_ptr<LMQSourcePlayerViewDelegate> delegate);

    const std::vector<Entry>& sourceArray() const { return m_sourceArray; }
    int selectIndex() const { return m_selectIndex; }
    // The row highlighted at the next reload.
    void setSelectIndex(long index) { m_selectIndex = rowOf(index); }

    // Keeps the entries (fitting the panel to 1 to 3 of them) and reloads.
    void sourceDataArray(std::vector<Entry> entries);

    // From a row's button: that row becomes the selected one, then the
    // delegate hears of it.
    void selectCell(long row) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQSourcePlayerView(const ui::Rect& frame, std::weak_ptr<LMQSourcePlayerViewDelegate> delegate);
    long highlightedRow() const override { return m_selectIndex; }

private:
    std::weak_ptr<LMQSourcePlayerViewDelegate> m_delegate;
    std::vector<Entry> m_sourceArray;
    int m_selectIndex { 0 };
};
