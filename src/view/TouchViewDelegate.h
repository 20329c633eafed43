/*
 * Declares the optional touch callbacks of a plain view, like the table version but passing the
 * view in place of the table; each default ignores its arguments.
 */
#pragma once

#include "platform/ui/Touch.h"

class TouchView;

// Raw touches of a TouchView. Every operation is optional: the defaults do nothing.
class TouchViewDelegate {
public:
    // Virtual, so an implementer is destroyed correctly through this base.
    virtual ~TouchViewDelegate() = default;

    virtual void viewTouchesBegan(TouchView& view, const ui::Touches& touches, const ui::Event& event)
    {
        (void)view, (void)touches, (void)event;
    }
    virtual void viewTouchesMoved(TouchView& view, const ui::Touches& touches, const ui::Event& event)
    {
        (void)view, (void)touches, (void)event;
    }
    virtual void viewTouchesEnded(TouchView& view, const ui::Touches& touches, const ui::Event& event)
    {
        (void)view, (void)touches, (void)event;
    }
    virtual void viewTouchesCancelled(TouchView& view, const ui::Touches& touches, const ui::Event& event)
    {
        (void)view, (void)touches, (void)event;
    }
};
