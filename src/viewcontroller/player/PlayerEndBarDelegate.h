#pragma once

// Told of the taps and the slider of the player's bottom bar.
class PlayerEndBarDelegate {
public:
    virtual ~PlayerEndBarDelegate() = default;
    virtual void startPauseAction() = 0;
    virtual void nextSAction() = 0;
    // The slider was let go.
    virtual void sliderValueChanged() = 0;
};
