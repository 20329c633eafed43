#pragma once

#include "viewcontroller/shell/SPViewController.h"

#include <memory>

class LMQShowDetailModel;

// The playback state shared by the programme detail, the live channel page
// and the in-app player: the player is handed such a screen and reads and
// writes these values through it. The base never resets them.
class LMQPlayDataViewController : public SPViewController {
public:
    static std::shared_ptr<LMQPlayDataViewController> create();

    // The programme shown and played.
    const std::shared_ptr<LMQShowDetailModel>& vodDetailModel() const { return m_vodDetailModel; }
    void setVodDetailModel(std::shared_ptr<LMQShowDetailModel> model) { m_vodDetailModel = std::move(model); }
    // Index into the model's "rates" of the chosen entry.
    long selectSourceIndex() const { return m_selectSourceIndex; }
    void setSelectSourceIndex(long index) { m_selectSourceIndex = index; }
    // State of the chosen entry's episode-list request: 0 not requested,
    // 1 running, 2 received, 3 failed.
    long seriesV() const { return m_seriesV; }
    void setSeriesV(long state) { m_seriesV = state; }
    // Row and column of the chosen episode.
    long selectCellRow() const { return m_selectCellRow; }
    void setSelectCellRow(long row) { m_selectCellRow = row; }
    long selectCellI() const { return m_selectCellI; }
    void setSelectCellI(long column) { m_selectCellI = column; }

    // Records the episode at `index` as chosen: in a grid of `perRow` (> 1)
    // a row index / perRow and column index % perRow; in a one-a-row list the
    // row is the index and the column stays. A negative index or a row size
    // below 1 is ignored.
    void selectEpisode(long index, long perRow);

protected:
    LMQPlayDataViewController() = default;

private:
    std::shared_ptr<LMQShowDetailModel> m_vodDetailModel;
    long m_selectSourceIndex { 0 };
    long m_seriesV { 0 };
    long m_selectCellRow { 0 };
    long m_selectCellI { 0 };
};
