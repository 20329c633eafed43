#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQShowDetailModel.h"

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
