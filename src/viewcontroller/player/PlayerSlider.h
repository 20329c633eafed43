#pragma once

#include "platform/ui/Slider.h"

#include <memory>

// The player's progress slider: a plain slider, its own class so the
// player's touch filter can tell it apart.
class PlayerSlider : public ui::Slider {
public:
    static std::shared_ptr<PlayerSlider> create(const ui::Rect& frame);

protected:
    using ui::Slider::Slider;
};
