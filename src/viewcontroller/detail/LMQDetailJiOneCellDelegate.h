#pragma once

#include <memory>

class LMQDetailJiOneCell;
class LMQSeriesModel;

// Told when an episode button of a grid row is tapped: the row cell, the
// episode and its column (0 to 4).
class LMQDetailJiOneCellDelegate {
public:
    virtual ~LMQDetailJiOneCellDelegate() = default;
    virtual void clickItemAction(LMQDetailJiOneCell& cell, const std::shared_ptr<LMQSeriesModel>& episode, long index) = 0;
};
