/*
 * Gives responders their default behaviour: each touch callback hands the event to nextResponder
 * until an override handles it or the chain ends with null. First-responder changes go through the
 * responder's window, which records the current one.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Window.h"

namespace ui {

void Responder::touchesBegan(const Touches& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const Touches& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const Touches& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const Touches& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    // Already first gives true without asking the window again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto window = responderWindow();
    if (!window)
        return false;
    // The window decides, so the result is whatever makeFirstResponder answers.
    return window->makeFirstResponder(shared_from_this());
}

bool Responder::resignFirstResponder()
{
    // A responder that is not first counts as resigned.
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    if (auto window = responderWindow())
        window->clearFirstResponder(this);
    return true;
}

bool Responder::isFirstResponder() const
{
    auto window = responderWindow();
    // Compares identity with the window's record; a responder without a window is never first.
    return window && window->firstResponder().get() == this;
}

} // namespace ui
