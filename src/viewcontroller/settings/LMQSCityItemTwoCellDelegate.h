#pragma once

class LMQSCityItemTwoCell;

// Told when the user taps a district row.
class LMQSCityItemTwoCellDelegate {
public:
    virtual ~LMQSCityItemTwoCellDelegate() = default;
    virtual void selectTwoItemAction(LMQSCityItemTwoCell& cell) = 0;
};
