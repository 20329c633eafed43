#pragma once

// Told by a row of the My tab which of its entries was tapped: the row and
// the entry within it (0 left, 1 right).
class LMQMyViewCellDelegate {
public:
    virtual ~LMQMyViewCellDelegate() = default;

    virtual void clickItemAction(long row, long subIndex) = 0;
};
