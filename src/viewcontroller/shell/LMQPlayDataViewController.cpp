#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"

#include <nlohmann/json.hpp>

#include <limits>

std::shared_ptr<LMQPlayDataViewController> LMQPlayDataViewController::create()
{
    return adopt(new LMQPlayDataViewController());
}

int LMQPlayDataViewController::checkedIndex(long index)
{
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
    for (long index = row * kEpisodesPerRow; index >= 0 && index < count && index < (row + 1) * kEpisodesPerRow; ++index)
        cut.push_back(episodes[static_cast<std::size_t>(index)]);
    return cut;
}

Json LMQPlayDataViewController::episodeListBody(const LMQShowDetailModel* title, const LMQShowRatesModel* source)
{
    Json body = { { "source", title ? title->source() : std::string() }, { "id", title ? title->id() : std::string() } };
    if (source && !source->rateCode().empty())
        body["rateCode"] = source->rateCode();
    return body;
}

void LMQPlayDataViewController::selectEpisode(long index)
{
    if (index < 0)
        return;
    if (display() == LMQDisplayList) {
        setSelectCellRow(index);
        return;
    }
    setSelectCellRow(index / kEpisodesPerRow);
    setSelectCellI(index % kEpisodesPerRow);
}
