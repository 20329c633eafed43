/*
 * Builds the player's progress slider from a frame through adopt.
 */
#include "viewcontroller/player/PlayerSlider.h"

std::shared_ptr<PlayerSlider> PlayerSlider::create(const ui::Rect& frame)
{
    return adopt(new PlayerSlider(frame));
}
