#pragma once

// Told of a tap on a search-history entry: the cell's row and the button's
// column (0 or 1).
class LMQSearchHistoryCellDelegate {
public:
    virtual ~LMQSearchHistoryCellDelegate() = default;
    virtual void clickHistoryCell(long row, long col) = 0;
};
