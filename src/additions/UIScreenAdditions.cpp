#include "additions/UIScreenAdditions.h"

#include "platform/ui/Screen.h"

float screenWidth()
{
    return static_cast<float>(ui::Screen::mainBounds().width());
}

float screenHeight()
{
    return static_cast<float>(ui::Screen::mainBounds().height());
}

double designScale()
{
    return designScale(screenWidth());
}

double designScale(double width)
{
    return width / kDesignWidth;
}

bool isSmallScreen()
{
    const ui::Size pixels = ui::Screen::mainPixelSize();
    if (pixels.width == 640 && pixels.height == 960)
        return true;
    const ui::Rect bounds = ui::Screen::mainBounds();
    return bounds.size.width == 320 && bounds.size.height == 480;
}
