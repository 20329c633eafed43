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
