/*
 * Forwards each of the four touch phases of a view to a weakly held delegate once the base view
 * has handled it; a delegate that no longer exists simply gets nothing.
 */
#include "view/TouchView.h"

#include "view/TouchViewDelegate.h"

std::shared_ptr<TouchView> TouchView::create(const ui::Rect& frame, std::weak_ptr<TouchViewDelegate> touchDelegate)
{
    return adopt(new TouchView(frame, std::move(touchDelegate)));
}

// The delegate is fixed here and cannot be replaced later.
TouchView::TouchView(const ui::Rect& frame, std::weak_ptr<TouchViewDelegate> touchDelegate)
    : ui::View(frame)
    , m_touchDelegate(std::move(touchDelegate))
{
}

void TouchView::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    ui::View::touchesBegan(touches, event);
    // The lock is taken afresh on every event and keeps the delegate alive for the length of the
    // call.
    if (auto delegate = touchDelegate())
        delegate->viewTouchesBegan(*this, touches, event);
}

void TouchView::touchesMoved(const ui::Touches& touches, const ui::Event& event)
{
    ui::View::touchesMoved(touches, event);
    if (auto delegate = touchDelegate())
        delegate->viewTouchesMoved(*this, touches, event);
}

void TouchView::touchesEnded(const ui::Touches& touches, const ui::Event& event)
{
    ui::View::touchesEnded(touches, event);
    if (auto delegate = touchDelegate())
        delegate->viewTouchesEnded(*this, touches, event);
}

void TouchView::touchesCancelled(const ui::Touches& touches, const ui::Event& event)
{
    ui::View::touchesCancelled(touches, event);
    if (auto delegate = touchDelegate())
        delegate->viewTouchesCancelled(*this, touches, event);
}
