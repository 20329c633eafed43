#pragma once

#include "viewcontroller/shell/LMQReqState.h"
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
    // Index into the model's "rates" of the chosen entry (readers check it
    // against the entries; one beyond the int range is kept as -1, none).
    long selectSourceIndex() const { return m_selectSourceIndex; }
    void setSelectSourceIndex(long index) { m_selectSourceIndex = checkedIndex(index); }
    // State of the chosen entry's episode-list request: idle (not
    // requested), running, done, failed or a reply that could not be read.
    LMQReqState seriesV() const { return m_seriesV; }
    void setSeriesV(LMQReqState state) { m_seriesV = state; }
    // Row and column of the chosen episode (as the source index).
    long selectCellRow() const { return m_selectCellRow; }
    void setSelectCellRow(long row) { m_selectCellRow = checkedIndex(row); }
    long selectCellI() const { return m_selectCellI; }
    void setSelectCellI(long column) { m_selectCellI = checkedIndex(column); }

    // Records the episode at `index` as chosen: in a grid of `perRow` (> 1)
    // a row index / perRow and column index % perRow; in a one-a-row list the
    // row is the index and the column stays. A negative index or a row size
    // below 1 is ignored.
    void selectEpisode(long index, long perRow);

protected:
    LMQPlayDataViewController() = default;

private:
    // `index`, or -1 outside the int range.
    static int checkedIndex(long index);

    std::shared_ptr<LMQShowDetailModel> m_vodDetailModel;
    int m_selectSourceIndex { 0 };
    LMQReqState m_seriesV { LMQReqStateIdle };
    int m_selectCellRow { 0 };
    int m_selectCellI { 0 };
};
