#pragma once

#include "viewcontroller/player/LMQSeriesPlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerChoicePanel.h"

#include <memory>
#include <string>

class LMQSeriesPlayerViewDelegate;
class LMQShowRatesModel;

// The player's drop-down list of the chosen source's episodes, 200 x 160:
// one a row for a programme that lists them (LMQPlayDataViewController::
// LMQDisplayList), else five a row (the grid), the playing episode
// highlighted. Rows and taps map to episodes by the play-data base's rule. A tap reports the episode's index to the delegate; the
// highlight only moves when the host sets it before the next opening.
class LMQSeriesPlayerView : public PlayerChoicePanel, public LMQSeriesPlayerViewCellDelegate {
public:
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 160;

    // At `frame`'s origin, always 200 x 160.
    static std::shared_ptr<LMQSeriesPlayerView> create(const ui::Rect& frame,
        std::weak_ptr<LMQSeriesPlayerViewDelegate> delegate);

    // These take effect at the next reload.
    const std::shared_ptr<LMQShowRatesModel>& showRatesModel() const { return m_showRatesModel; }
    void setShowRatesModel(std::shared_ptr<LMQShowRatesModel> model) { m_showRatesModel = std::move(model); }
    // The programme's display, as the panel lays it out: LMQDisplayList, or
    // LMQDisplayGrid for any other.
    const std::string& type() const { return m_type; }
    void setType(const std::string& display);
    int selectSeriesIndex() const { return m_selectSeriesIndex; }
    void setSelectSeriesIndex(long index) { m_selectSeriesIndex = rowOf(index); }

    // From a cell's button.
    void selectSIndex(long index) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    LMQSeriesPlayerView(const ui::Rect& frame, std::weak_ptr<LMQSeriesPlayerViewDelegate> delegate);
    void didCreate() override;

private:
    long episodeCount() const;

    std::weak_ptr<LMQSeriesPlayerViewDelegate> m_delegate;
    std::shared_ptr<LMQShowRatesModel> m_showRatesModel;
    std::string m_type;
    int m_selectSeriesIndex { 0 };
};
