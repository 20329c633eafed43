#pragma once

// Told of a tap on a search result: the cell's row and the column (0 for the
// poster and channel rows; 0, 1 or 2 for the tile row).
class LMQSearchResultCellDelegate {
public:
    virtual ~LMQSearchResultCellDelegate() = default;
    virtual void clickCell(long row, long col) = 0;
};
