#pragma once

// Told that a source row's button was tapped.
class LMQSourcePlayerViewCellDelegate {
public:
    virtual ~LMQSourcePlayerViewCellDelegate() = default;
    virtual void selectCell(long row) = 0;
};
