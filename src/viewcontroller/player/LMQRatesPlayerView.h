#pragma once

#include "viewcontroller/player/LMQRatesPlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerChoicePanel.h"

#include <memory>
#include <vector>

class LMQPlayUrlItemModel;
class LMQRatesPlayerViewDelegate;

// The player's drop-down list of the quality entries of the play-address
// reply, the playing one highlighted. A tap reports the row to the delegate.
class LMQRatesPlayerView : public PlayerChoicePanel, public LMQRatesPlayerViewCellDelegate {
public:
    static std::shared_ptr<LMQRatesPlayerView> create(const ui::Rect& frame,
        std::weak_ptr<LMQRatesPlayerViewDelegate> delegate);
    ~LMQRatesPlayerView() override;

    // The entries as handed over.
    const std::vector<std::shared_ptr<LMQPlayUrlItemModel>>& ratesArray() const { return m_ratesArray; }
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(long index) { m_selectIndex = rowOf(index); }

    // Keeps the entries (fitting the panel to 1 to 3 of them); the rows
    // change at the next showPV(true).
    void rateAray(std::vector<std::shared_ptr<LMQPlayUrlItemModel>> entries);

    // From a row's button: that row becomes the selected one, then the
    // delegate hears of it.
    void selectCell(long row) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQRatesPlayerView(const ui::Rect& frame, std::weak_ptr<LMQRatesPlayerViewDelegate> delegate);
    long highlightedRow() const override { return m_selectIndex; }

private:
    std::weak_ptr<LMQRatesPlayerViewDelegate> m_delegate;
    std::vector<std::shared_ptr<LMQPlayUrlItemModel>> m_ratesArray;
    int m_selectIndex { 0 };
};
