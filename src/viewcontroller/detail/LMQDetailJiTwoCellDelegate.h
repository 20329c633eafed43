#pragma once

class LMQDetailJiTwoCell;

// Told when the episode button of a list row is tapped.
class LMQDetailJiTwoCellDelegate {
public:
    virtual ~LMQDetailJiTwoCellDelegate() = default;
    virtual void clickItemRowAction(LMQDetailJiTwoCell& cell) = 0;
};
