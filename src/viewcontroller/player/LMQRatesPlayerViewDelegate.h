#pragma once

// The quality panel's host: told which quality row the user picked.
class LMQRatesPlayerViewDelegate {
public:
    virtual ~LMQRatesPlayerViewDelegate() = default;
    virtual void selectRates(long index) = 0;
};
