/*
 * Turns mouse button and wheel events into touches and scrolls for a weakly held window. press,
 * move, release and cancel form one touch sequence, tracked by m_pressed and m_last. scroll
 * hit-tests and walks up the superview chain to find a ScrollView to move. Every method does
 * nothing once the window is gone.
 */
#include "platform/desktop/PointerInput.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace desktop {

PointerInput::PointerInput(std::weak_ptr<ui::Window> window)
    : m_window(std::move(window))
{
}

void PointerInput::press(ui::Point at)
{
    auto window = m_window.lock();
    if (!window)
        return;
    // A press while one is open (a lost release) starts afresh.
    m_pressed = true;
    m_last = at;
    window->sendTouch(ui::TouchPhase::Began, at);
}

void PointerInput::move(ui::Point to)
{
    auto window = m_window.lock();
    // Motion without the button down, or to the same point as before, sends nothing.
    if (!window || !m_pressed || to == m_last)
        return;
    m_last = to;
    window->sendTouch(ui::TouchPhase::Moved, to);
}

void PointerInput::release(ui::Point at)
{
    auto window = m_window.lock();
    if (!window || !m_pressed)
        return;
    m_pressed = false;
    // A final Moved to the release point makes the last move and Ended land at the same place.
    if (at != m_last)
        window->sendTouch(ui::TouchPhase::Moved, at);
    window->sendTouch(ui::TouchPhase::Ended, at);
}

void PointerInput::cancel()
{
    auto window = m_window.lock();
    if (!window || !m_pressed)
        return;
    m_pressed = false;
    // Cancelled is reported at the last known point, since no position comes with a cancel.
    window->sendTouch(ui::TouchPhase::Cancelled, m_last);
}

bool PointerInput::scroll(ui::Point at, ui::Point delta)
{
    auto window = m_window.lock();
    // Zero, infinite or NaN deltas are ignored.
    if (!window || (delta.x == 0 && delta.y == 0) || !std::isfinite(delta.x) || !std::isfinite(delta.y))
        return false;
    // Layout runs first so that the hit test and the offset ranges use current frames.
    window->layoutIfNeeded();
    for (auto view = window->hitTest(at); view; view = view->superview()) {
        auto list = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!list || !list->isScrollEnabled())
            continue;
        const ui::Point from = list->contentOffset();
        const ui::Point low = list->minimumContentOffset();
        const ui::Point high = list->maximumContentOffset();
        // A list that cannot move that way leaves the wheel to the one around it.
        const ui::Point to { high.x > low.x ? std::clamp(from.x + delta.x, low.x, high.x) : from.x,
            high.y > low.y ? std::clamp(from.y + delta.y, low.y, high.y) : from.y };
        // Example: offset y 90, range 0 to 100 and delta 48 give 100. At 100 the move is under
        // 0.01, so the wheel passes to the enclosing list.
        if (std::fabs(to.x - from.x) < 0.01 && std::fabs(to.y - from.y) < 0.01)
            continue;
        list->setContentOffset(to);
        return true;
    }
    return false;
}

} // namespace desktop
