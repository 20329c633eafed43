#pragma once

// Told that an episode button was tapped (its index in the episode list).
class LMQSeriesPlayerViewCellDelegate {
public:
    virtual ~LMQSeriesPlayerViewCellDelegate() = default;
    virtual void selectSIndex(long index) = 0;
};
