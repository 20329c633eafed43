#pragma once

class LMQCustomAngleView;

// Told when an option tile is tapped.
class LMQCustomAngleViewDelegate {
public:
    virtual ~LMQCustomAngleViewDelegate() = default;
    virtual void clickCustomAngleViewAction(LMQCustomAngleView& view) = 0;
};
