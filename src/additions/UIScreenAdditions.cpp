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

double designPoints(double length)
{
    return length * screenWidth() / kDesignWidth;
}
