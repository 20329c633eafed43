#pragma once

// The source panel's host: told which source row the user picked.
class LMQSourcePlayerViewDelegate {
public:
    virtual ~LMQSourcePlayerViewDelegate() = default;
    virtual void selectSPV(long index) = 0;
};
