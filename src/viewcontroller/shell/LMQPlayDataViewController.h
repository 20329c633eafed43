#pragma once

#include "additions/Json.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LMQRequester;
class LMQSeriesModel;
class LMQShowDetailModel;
class LMQShowRatesModel;
template <class T>
class JSONList;
namespace core {
struct Error;
}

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
    // The chosen entry of the model's "rates"; none without a model or past
    // its entries.
    std::shared_ptr<LMQShowRatesModel> chosenSource() const;
    // State of the chosen entry's episode-list request: idle (not
    // requested), running, done, failed or a reply that could not be read.
    LMQReqState seriesV() const { return m_seriesV; }
    void setSeriesV(LMQReqState state) { m_seriesV = state; }
    // Row and column of the chosen episode (as the source index).
    long selectCellRow() const { return m_selectCellRow; }
    void setSelectCellRow(long row) { m_selectCellRow = checkedIndex(row); }
    long selectCellI() const { return m_selectCellI; }
    void setSelectCellI(long column) { m_selectCellI = checkedIndex(column); }

    // ---- The episode grid ----------------------------------------------------
    // The detail and the player keep the chosen episode as a row and a column
    // of the grid; the rule and both mappings are here only, so the two
    // cannot disagree on the episode chosen.
    //
    // How a title lays its episodes out (its "display").
    static constexpr const char* LMQDisplaySingle = "1"; // one programme, no episode list
    static constexpr const char* LMQDisplayGrid = "2"; // five a row
    static constexpr const char* LMQDisplayList = "3"; // one a row
    static constexpr long kEpisodesPerRow = 5;

    // The display of vodDetailModel(), "" without one.
    std::string display() const;
    // Rows of the grid for `episodes` episodes.
    static long gridRows(long episodes) { return episodes > 0 ? (episodes + kEpisodesPerRow - 1) / kEpisodesPerRow : 0; }
    // The episodes of grid row `row`: those at 5 x row to 5 x row + 4 that
    // the list has.
    static std::vector<std::shared_ptr<LMQSeriesModel>> gridRow(
        const std::vector<std::shared_ptr<LMQSeriesModel>>& episodes, long row);
    // Row and column to episode index: the row for a list, 0 for a single
    // programme, column + 5 x row for any other display.
    static long episodeIndex(const std::string& display, long row, long column);
    // The chosen episode's index, by the display.
    long chosenEpisode() const { return episodeIndex(display(), m_selectCellRow, m_selectCellI); }
    // Episode index to row and column, by the display: in a list the row is
    // the index and the column stays; otherwise row index / 5 and column
    // index % 5. A negative index is ignored.
    void selectEpisode(long index);

    // Asks for the episodes of `source`, one of the rates of `title` (the
    // episode-list request, vod/series: {"source", "id"} of the title, and
    // "rateCode" when the source has one), as the programme detail and the
    // player both do. `arrived` takes the episodes; a reply without a body,
    // or with an empty list, is a source without episodes; any other failure
    // goes to `failed`. `kind` is the request's kind (LMQRequester).
    static void askEpisodes(LMQRequester& requester, const LMQShowDetailModel* title, const LMQShowRatesModel* source,
                            std::function<void(const JSONList<LMQSeriesModel>& episodes)> arrived,
                            std::function<void(const core::Error& error)> failed, std::string kind = {});

    // `index`, or -1 outside the int range: how an episode or source index is
    // kept (the player's current episode too).
    static int checkedIndex(long index);

protected:
    LMQPlayDataViewController() = default;

private:

    std::shared_ptr<LMQShowDetailModel> m_vodDetailModel;
    int m_selectSourceIndex { 0 };
    LMQReqState m_seriesV { LMQReqStateIdle };
    int m_selectCellRow { 0 };
    int m_selectCellI { 0 };
};
