#pragma once

#include "platform/ui/Color.h"

// A colour from red, green and blue given 0-255 and alpha given 0-1.
inline ui::Color colorWithFullRed(double red, double green, double blue, double alpha)
{
    return ui::Color::rgb(red, green, blue, alpha);
}
