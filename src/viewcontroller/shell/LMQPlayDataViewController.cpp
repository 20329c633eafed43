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

void LMQPlayDataViewController::selectEpisode(long index, long perRow)
{
    if (index < 0 || perRow < 1)
        return;
    if (perRow == 1) {
        setSelectCellRow(index);
        return;
    }
    setSelectCellRow(index / perRow);
    setSelectCellI(index % perRow);
}
