#pragma once

class LMQPLViewCell;

// What an album tile asks of its screen.
class LMQPLViewCellDelegate {
public:
    virtual ~LMQPLViewCellDelegate() = default;
    // Whether a tap selects (manage mode) rather than opens.
    virtual bool plViewSelect(LMQPLViewCell& cell) = 0;
    // A tap outside manage mode: open the photo.
    virtual void plViewClickAction(LMQPLViewCell& cell) = 0;
};
