#pragma once

#include "platform/ui/Geometry.h"
#include "viewcontroller/player/PlayerGestures.h"

namespace ui {
class View;
}

// Told of the gestures on the player's video.
class PlayerGesturesDelegate {
public:
    virtual ~PlayerGesturesDelegate() = default;
    // A touch on `hit` is left to it: no gesture sees it.
    virtual bool keepsTouch(const ui::View& hit) const = 0;
    // A tap at `point`, in the video's coordinates.
    virtual void SingleOne(ui::Point point) = 0;
    virtual void DoubleOne() = 0;
    virtual void panBegan() = 0;
    // Each move of a pan that goes right or left.
    virtual void panMoved(PlayerGestures::Direction direction) = 0;
    virtual void panEnded() = 0;
};
