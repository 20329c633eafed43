#pragma once

class LMQSCityItemOneCell;

// Told when the user taps a city row.
class LMQSCityItemOneCellDelegate {
public:
    virtual ~LMQSCityItemOneCellDelegate() = default;
    virtual void selectOneItemAction(LMQSCityItemOneCell& cell) = 0;
};
