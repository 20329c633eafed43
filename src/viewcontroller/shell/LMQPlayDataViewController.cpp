/*
 * Holds the index rules and the episode-grid arithmetic shared by the detail and the player, and
 * builds the episode-list request. Episodes are kept as a row and a column, which episodeIndex and
 * selectEpisode convert by the title's display, and askEpisodes turns a reply that has no body or
 * no entries into an empty list instead of an error.
 */
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Error.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <limits>

std::shared_ptr<LMQPlayDataViewController> LMQPlayDataViewController::create()
{
    return adopt(new LMQPlayDataViewController());
}

int LMQPlayDataViewController::checkedIndex(long index)
{
    // Example: 3,000,000,000 lies beyond the int range and is kept as -1.
    if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(index);
}

std::string LMQPlayDataViewController::display() const
{
    return m_vodDetailModel ? m_vodDetailModel->display() : std::string();
}

long LMQPlayDataViewController::episodeIndex(const std::string& display, long row, long column)
{
    // A list of row 7 gives 7; a grid of row 2, column 3 gives 3 + 5 x 2 = 13.
    if (display == LMQDisplayList)
        return row;
    if (display == LMQDisplaySingle)
        return 0;
    return column + kEpisodesPerRow * row;
}

std::vector<std::shared_ptr<LMQSeriesModel>> LMQPlayDataViewController::gridRow(
    const std::vector<std::shared_ptr<LMQSeriesModel>>& episodes, long row)
{
    std::vector<std::shared_ptr<LMQSeriesModel>> cut;
    const long count = static_cast<long>(episodes.size());
    // The loop stops at the list's end and at the row's end, and never starts for a negative row:
    // for 12 episodes, row 2 yields only indexes 10 and 11.
    for (long index = row * kEpisodesPerRow; index >= 0 && index < count && index < (row + 1) * kEpisodesPerRow; ++index)
        cut.push_back(episodes[static_cast<std::size_t>(index)]);
    return cut;
}

void LMQPlayDataViewController::askEpisodes(LMQRequester& requester, const LMQShowDetailModel* title,
                                            const LMQShowRatesModel* source,
                                            std::function<void(const JSONList<LMQSeriesModel>& episodes)> arrived,
                                            std::function<void(const core::Error& error)> failed, std::string kind)
{
    // A missing title sends empty strings for "source" and "id".
    Json body = { { "source", title ? title->source() : std::string() }, { "id", title ? title->id() : std::string() } };
    // "rateCode" is sent only when the source has a non-empty one.
    if (source && !source->rateCode().empty())
        body["rateCode"] = source->rateCode();
    requester.send<LMQShowDetailModel>(LMQTypeGetVODSeries, body,
        [arrived](std::shared_ptr<LMQShowDetailModel> reply) { arrived(reply->series()); },
        [arrived, failed = std::move(failed)](const core::Error& error) {
            // No body, or one without entries, is a source without episodes.
            if (replyFailureOf(error) == LMQReplyFailure::Empty)
                arrived({});
            else
                failed(error);
        },
        std::move(kind));
}

std::shared_ptr<LMQShowRatesModel> LMQPlayDataViewController::chosenSource() const
{
    const long index = selectSourceIndex();
    return m_vodDetailModel && index >= 0 ? m_vodDetailModel->rates().at(static_cast<std::size_t>(index)) : nullptr;
}

void LMQPlayDataViewController::selectEpisode(long index)
{
    if (index < 0)
        return;
    if (display() == LMQDisplayList) {
        setSelectCellRow(index);
        return;
    }
    // Example: in a grid, index 13 becomes row 2 and column 3; in a list, index 7 sets row 7 and
    // leaves the column as it was.
    setSelectCellRow(index / kEpisodesPerRow);
    setSelectCellI(index % kEpisodesPerRow);
}
