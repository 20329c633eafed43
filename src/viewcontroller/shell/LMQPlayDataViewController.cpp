#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include "model/LMQShowDetailModel.h"

std::shared_ptr<LMQPlayDataViewController> LMQPlayDataViewController::create()
{
    return adopt(new LMQPlayDataViewController());
}

void LMQPlayDataViewController::selectEpisode(long index, long perRow)
{
    if (index < 0 || perRow < 1)
        return;
    if (perRow == 1) {
        m_selectCellRow = index;
        return;
    }
    m_selectCellRow = index / perRow;
    m_selectCellI = index % perRow;
}
