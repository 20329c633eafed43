#pragma once

// Told that a quality row's button was tapped.
class LMQRatesPlayerViewCellDelegate {
public:
    virtual ~LMQRatesPlayerViewCellDelegate() = default;
    virtual void selectCell(long row) = 0;
};
