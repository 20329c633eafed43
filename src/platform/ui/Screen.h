#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The device's screen, as the configuration's device profile describes it
// (320 x 568 points at scale 2 unless set otherwise).
class Screen {
public:
    static Rect mainBounds();
    static double mainScale();
    // The display mode's size in whole pixels (bounds x scale).
    static Size mainPixelSize();
};

} // namespace ui
