#pragma once

// Told which channel of a Live tab row was tapped: the row and the side
// (0 left, 1 right).
class LMQLiveViewCellDelegate {
public:
    virtual ~LMQLiveViewCellDelegate() = default;
    virtual void clickLiveItemAction(long row, long index) = 0;
};
