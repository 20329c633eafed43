/*
 * Converts a touch's stored window coordinates into a given view's bounds coordinates, and answers
 * the window points unchanged when no view is given.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* in) const
{
    if (!in)
        return locationInWindow;
    return in->convertPointFromView(locationInWindow, nullptr);
}

Point Touch::previousLocationInView(const View* in) const
{
    if (!in)
        return previousLocationInWindow;
    return in->convertPointFromView(previousLocationInWindow, nullptr);
}

} // namespace ui
