#pragma once

#include "viewcontroller/player/PlayerHeadBar.h"

// Told of the taps on the player's head bar.
class PlayerHeadBarDelegate {
public:
    virtual ~PlayerHeadBarDelegate() = default;
    // The back button.
    virtual void goBackButtonAction() = 0;
    // A drop-down button.
    virtual void SRAction(PlayerHeadBar::Choice choice) = 0;
};
