#pragma once

// The episode panel's host: told which episode the user picked.
class LMQSeriesPlayerViewDelegate {
public:
    virtual ~LMQSeriesPlayerViewDelegate() = default;
    virtual void selectSeriesI(long index) = 0;
};
